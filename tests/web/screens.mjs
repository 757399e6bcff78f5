// What the tests look for on the game's screen, as a player sees it.
import { canvasPicture } from "./support.mjs";

// A focused menu button is lit in this gold (engine::Button's focusedColor, 1.0 0.86 0.36).
export const focusGold = { colour: [255, 219, 92], tolerance: 12 };

// A drawn screen: a picture of the 3D street and the menu has hundreds of colours, and no one colour covers
// half of it; a blank, cleared or loading screen has a handful, or one that covers nearly all.
export const drawn = (picture) => picture.colours >= 256 && picture.topShare < 0.5;

// The canvas's picture with the focused button found, `ok` once it shows a drawn title screen: drawn, and
// a gold button at least a third of the screen wide (Play, focused when the title opens).
export async function titlePicture(page) {
  const picture = await canvasPicture(page, { band: focusGold });
  const viewport = page.viewport();
  return { ...picture, ok: drawn(picture) && picture.band !== null && picture.band.width >= viewport.width / 3 };
}
