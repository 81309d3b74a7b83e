#!/bin/sh
# Regenerates every picture under assets/ from the generator in tools/art/.
#   camp-covers/<campId>.webp     960×540 WebP
#   discovery-art/discovery-*.jpg 960×717 JPEG
#   brand/brand-mark.svg + .png   512×512
#   tray/tray-icon.png            44×44 RGBA PNG (window icon, status-item fallback)
#   tray/tray-icon-symbolic.svg   the status-item glyph, one colour, for the panel to repaint
# Needs node, rsvg-convert (librsvg2-bin), cwebp (webp) and convert (imagemagick).
set -eu

here=$(cd "$(dirname "$0")" && pwd)
assets=$(dirname "$here")

missing=""
for tool in node rsvg-convert cwebp convert; do
  command -v "$tool" >/dev/null 2>&1 || missing="$missing $tool"
done
if [ -n "$missing" ]; then
  echo "make-art: missing:$missing (apt-get install -y nodejs librsvg2-bin webp imagemagick)" >&2
  exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

node "$here/art/make-art.mjs" "$work"

mkdir -p "$assets/camp-covers" "$assets/discovery-art" "$assets/brand" "$assets/tray"

for svg in "$work"/camp-covers/*.svg; do
  name=$(basename "$svg" .svg)
  rsvg-convert -w 960 -h 540 -o "$work/$name.png" "$svg"
  cwebp -quiet -q 82 -m 6 -metadata none "$work/$name.png" -o "$assets/camp-covers/$name.webp"
done

for svg in "$work"/discovery-art/*.svg; do
  name=$(basename "$svg" .svg)
  rsvg-convert -w 960 -h 717 -o "$work/$name.png" "$svg"
  # 4:2:0 and a progressive scan keep the soft gradients small.
  convert "$work/$name.png" -strip -background white -alpha remove \
    -sampling-factor 4:2:0 -interlace JPEG -quality 84 "$assets/discovery-art/$name.jpg"
done

cp "$work/brand/brand-mark.svg" "$assets/brand/brand-mark.svg"
rsvg-convert -w 512 -h 512 -o "$assets/brand/brand-mark.png" "$work/brand/brand-mark.svg"
rsvg-convert -w 44 -h 44 -o "$assets/tray/tray-icon.png" "$work/tray/tray-icon.svg"
cp "$work/tray/tray-icon-symbolic.svg" "$assets/tray/tray-icon-symbolic.svg"

ls -l "$assets"/camp-covers "$assets"/discovery-art "$assets"/brand "$assets"/tray | awk 'NF > 5 { printf "%8d  %s\n", $5, $NF }'
