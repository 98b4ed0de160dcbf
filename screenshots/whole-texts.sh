#!/usr/bin/env bash
# Pictures of the views whose fixed texts must show whole in the face Linux gives the program
# (DejaVu Sans on a plain Debian desktop): the calendar card asking for access, the privacy
# flyout's subtitle, a long sticky on the card, an assets total too wide for its card, and the
# Settings Data page's path (a short and a long one). Renders them with a built gallery
# (tools/gallery) in every look and flyout size (the cards at the scales of their entries).
#
#   screenshots/whole-texts.sh OUT [GALLERY]
#
# GALLERY defaults to build/test/tools/gallery/gallery. For before and after pictures, run it
# once with the gallery of each build, into two folders.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="${1:?usage: screenshots/whole-texts.sh OUT [GALLERY]}"
gallery="${2:-$root/build/test/tools/gallery/gallery}"
[[ -x "$gallery" ]] || { echo "whole-texts: no gallery at $gallery (build the gallery target)" >&2; exit 1; }

mkdir -p "$out"
export QT_QPA_PLATFORM=offscreen
for entry in calendar-card-not-asked privacy-flyout-off sticky-card-long assets-card-huge settings-data; do
    "$gallery" --out "$out" --only "$entry"
done
echo "whole-texts: pictures in $out"
