// A first launch: the studio opens on its start screen.
import { journey } from '../harness/journey.mjs';
import { heading } from '../harness/locate.mjs';

journey('first launch', async (studio) => {
  await studio.screen('start screen', async () => {
    await studio.see(heading('语帆'));
  });
});
