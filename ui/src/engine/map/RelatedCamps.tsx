// The camps of a pillar's scenarios, each once (first occurrence), with the
// scenarios it covers; cross-scenario camps are highlighted.
import type { MapNode, MountedProgram } from '../../core/discover';
import { useStudioRuntime } from '../../shell/store/StudioProvider';
import { fill } from '../../shell/texts';
import { Button, cx } from '../../ui';
import { openCamp } from './leadActions';

interface Related {
  program: MountedProgram;
  titles: string[];
}

export function relatedCamps(nodes: MapNode[]): Related[] {
  const bySlug = new Map<string, Related>();
  for (const node of nodes) {
    for (const program of node.mountedPrograms) {
      const entry = bySlug.get(program.programSlug);
      if (entry) entry.titles.push(node.title);
      else bySlug.set(program.programSlug, { program, titles: [node.title] });
    }
  }
  return [...bySlug.values()];
}

export function RelatedCamps({ nodes, texts: t }: { nodes: MapNode[]; texts: Record<string, string> }) {
  const rt = useStudioRuntime();
  const camps = relatedCamps(nodes);
  if (camps.length === 0) return null;
  return (
    <section className="related-camps" data-testid="l2-deduped-camps-section" aria-labelledby="related-camps-title">
      <h3 id="related-camps-title">{t.relatedCamps}</h3>
      <ul>
        {camps.map(({ program, titles }) => (
          <li key={program.programSlug} className={cx('related-camp', program.isCrossNode && 'related-camp--cross')}>
            <div>
              <strong>{program.title}</strong>{' '}
              <span className="badge">
                {fill(program.tier === 'advanced' ? t.tierAdvanced : t.tierFoundation, { d: program.durationDays })}
              </span>
              {program.foundationAlreadySolid && <span className="badge badge--ok">{t.shield}</span>}
            </div>
            <p>
              {t.covers}
              {titles.slice(0, 3).join(' · ')}
            </p>
            <Button size="sm" variant={program.enrolled ? 'primary' : 'quiet'} onPress={() => openCamp(rt, program.programSlug)}>
              {program.enrolled ? t.continueCamp : t.viewSyllabus}
            </Button>
          </li>
        ))}
      </ul>
    </section>
  );
}
