// The compiled nodes of a private source: title, summary and where in the
// source each one is anchored. The compact form (the library card) lists the
// first few titles and counts the rest.
import type { ByodSource } from '../../core/dailyGrowth';
import { fill } from '../daily/dailyTexts';
import type { LibraryTexts } from './libraryTexts';

const COMPACT_COUNT = 3;

export function CompiledNodes({ source, t, compact = false }: { source: ByodSource; t: LibraryTexts; compact?: boolean }) {
  const nodes = compact ? source.compiledNodes.slice(0, COMPACT_COUNT) : source.compiledNodes;
  if (nodes.length === 0) return null;
  const more = source.compiledNodes.length - nodes.length;
  return (
    <>
      <ol className={compact ? 'byod-nodes byod-nodes--compact' : 'byod-nodes'} aria-label={t.nodesTitle}>
        {nodes.map((node) => (
          <li key={node.id} className="byod-node">
            <span className="byod-node__title">{node.title}</span>
            {!compact && <span className="byod-node__summary">{node.summary}</span>}
            <span className="byod-node__span tabular">{node.sourceSpan}</span>
          </li>
        ))}
      </ol>
      {more > 0 && <p className="byod-nodes__more">{fill(t.moreNodes, { n: more })}</p>}
    </>
  );
}
