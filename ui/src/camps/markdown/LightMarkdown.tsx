// Coach messages, lessons, letters and briefs in the light Markdown the core
// parses: blocks and spans are data, rendered as elements, so no text can
// become markup. Links open in the system browser.
import { memo, useMemo, type ReactNode } from 'react';
import { openExternalLink } from '../../bridge/shellActions';
import { campCoreOr, type MarkdownBlock, type MarkdownSpan } from '../../core/camps';
import { useStudioRuntime } from '../../shell/store/StudioProvider';
import './markdown.css';

function Span({ span }: { span: MarkdownSpan }): ReactNode {
  switch (span.type) {
    case 'bold':
      return <strong>{span.text}</strong>;
    case 'italic':
      return <em>{span.text}</em>;
    case 'code':
      return <code>{span.text}</code>;
    case 'link':
      return (
        <button type="button" className="md__link" onClick={() => void openExternalLink(span.href ?? '')} title={span.href}>
          {span.text}
        </button>
      );
    default:
      return span.text;
  }
}

const spans = (list: MarkdownSpan[]) => list.map((span, i) => <Span key={i} span={span} />);

function Block({ block }: { block: MarkdownBlock }) {
  switch (block.type) {
    case 'rule':
      return <hr className="md__rule" />;
    case 'heading':
      return <h4 className={`md__heading md__heading--${block.level ?? 2}`}>{spans(block.spans)}</h4>;
    case 'quote':
      return <blockquote className="md__quote">{spans(block.spans)}</blockquote>;
    case 'numbered':
      return (
        <p className="md__row">
          <span className="md__marker tabular">{block.number}.</span>
          <span>{spans(block.spans)}</span>
        </p>
      );
    case 'bullet':
      return (
        <p className="md__row">
          <span className="md__marker" aria-hidden>
            •
          </span>
          <span>{spans(block.spans)}</span>
        </p>
      );
    default:
      return <p className="md__paragraph">{spans(block.spans)}</p>;
  }
}

function LightMarkdownText({ text, className }: { text: string; className?: string }) {
  const { core } = useStudioRuntime();
  const blocks = useMemo(() => campCoreOr(core, 'parseLightMarkdown', { text }, [{ type: 'paragraph', spans: [{ type: 'text', text }] } as MarkdownBlock]), [core, text]);
  return (
    <div className={className ? `md ${className}` : 'md'}>
      {blocks.map((block, i) => (
        <Block key={i} block={block} />
      ))}
    </div>
  );
}

export const LightMarkdown = memo(LightMarkdownText);
