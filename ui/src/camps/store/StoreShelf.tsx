// The shelf of the "camps" workspace: header, category chips, the matched
// camp's hero beside the pass card, and the grid of camp cards. The view
// (prices, badges, resume days) comes from the core's storeShelfOf.
import { Crown, Sparkles } from 'lucide-react';
import type { StoreShelf as ShelfView } from '../../core/store';
import { Button, EmptyState } from '../../ui';
import { Tent } from 'lucide-react';
import './store.css';

export interface StoreShelfProps {
  shelf: ShelfView;
  onChip(id: string): void;
  onOpenCamp(campId: string): void;
  onBuyPass(): void;
}

export function StoreShelf({ shelf, onChip, onOpenCamp, onBuyPass }: StoreShelfProps) {
  const { header, hero, passCard } = shelf;
  return (
    <div className="store-shelf">
      <header className="store-shelf__header">
        <p className="store__eyebrow">{header.eyebrow}</p>
        <h1 className="store__title store__title--large">{header.title}</h1>
        <p className="store__muted">{header.lead}</p>
      </header>
      <div className="store-shelf__chips" role="radiogroup" aria-label={header.title}>
        {shelf.chips.map((chip) => (
          <button key={chip.id} type="button" role="radio" aria-checked={chip.active} className="store__chip" onClick={() => onChip(chip.id)}>
            {chip.label}
          </button>
        ))}
      </div>
      {(hero || passCard) && (
        <div className="store-shelf__top">
          {hero && (
            <article className="store-hero">
              <p className="store__eyebrow">
                <Sparkles aria-hidden size={14} /> {hero.badge}
                {hero.previewBadge && <span className="store__badge">Preview Only</span>}
              </p>
              <h2 id="store-hero-title" className="store__title">{hero.title}</h2>
              <p className="store__muted">{hero.hook}</p>
              <p className="store-hero__deliverable">{hero.deliverable}</p>
              {/* The button shows the price alone; the camp's title says what it opens. */}
              <Button variant="primary" aria-describedby="store-hero-title" onPress={() => onOpenCamp(hero.campId)}>
                {hero.label}
              </Button>
            </article>
          )}
          {passCard && (
            <article className="store-pass">
              <p className="store__eyebrow">
                <Crown aria-hidden size={14} /> {passCard.title}
              </p>
              <p className="store-pass__price">{passCard.price}</p>
              <p className="store__muted">{passCard.description}</p>
              <p className="store-pass__footer">{passCard.footer}</p>
              {passCard.button && (
                <Button variant="secondary" isDisabled={passCard.button.disabled} onPress={onBuyPass}>
                  {passCard.button.label}
                </Button>
              )}
            </article>
          )}
        </div>
      )}
      {shelf.empty ? (
        <EmptyState icon={Tent} title={shelf.empty.title} body={shelf.empty.body} />
      ) : (
        <ul className="store-shelf__grid">
          {shelf.cards.map((card) => (
            <li key={card.campId} className={`store-card store-card--tint${card.tint}`}>
              <div className="store-card__top">
                <span className="store-card__duration">{card.durationLabel}</span>
                <span className={card.enrolled ? 'store-card__corner store-card__corner--enrolled' : 'store-card__corner'}>{card.corner}</span>
              </div>
              <button type="button" className="store-card__title" onClick={() => onOpenCamp(card.campId)}>
                {card.title}
              </button>
              <p className="store__muted">{card.hook}</p>
              <p className="store-card__deliverable">{card.deliverable}</p>
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}
