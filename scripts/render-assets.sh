#!/usr/bin/env bash
# Renders the pictures in Assets/ from their SVG sources in Assets/svg/.
# The rendered files are committed, so the build never runs this; run it after editing an SVG.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
src=$root/Assets/svg
out=$root/Assets

if ! command -v rsvg-convert >/dev/null 2>&1; then
    echo "rsvg-convert is missing: apt-get install -y librsvg2-bin" >&2
    exit 1
fi
# /usr/bin first: some machines put a wrapper named convert earlier on PATH.
convert=""
for c in /usr/bin/convert-im6.q16 /usr/bin/convert; do
    [ -x "$c" ] && convert=$c && break
done
if [ -z "$convert" ]; then
    echo "ImageMagick's convert is missing: apt-get install -y imagemagick" >&2
    exit 1
fi

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# source  output  width  height
# Density variants share one source; the row shows them at 48 layout units,
# so low/medium/high are 48/72/96 px. The form's picture buttons (144x48 units) are drawn at
# 288x96 px; everything else at 96 px. The words on the picture buttons come in each language
# as hi/NAME, kn/NAME, served in place of NAME in that language.
table=(
    "listfinal|listfinal.png|96|96"
    "mapsnew|mapsnew.png|96|96"
    "Settingfinal|Settingfinal.png|96|96"
    "favfinal|favfinal.png|96|96"
    "search|search.png|96|96"
    "amb|amb.png|96|96"
    "opd|opd.png|96|96"
    "sms|sms.png|96|96"
    "dir1|dir1.png|96|96"
    "phone|phone.png|48|48"
    "phone|phone3.png|72|72"
    "phone|phone1.png|96|96"
    "cal|cal.png|48|48"
    "cal|cal1.png|72|72"
    "cal|cal2.png|96|96"
    "arrowfinal|arrowfinal.png|48|48"
    "arrowfinal|arrowfinal2.png|72|72"
    "arrowfinal|arrowfinal3.png|96|96"
    "dir1 det|dir1 det.png|96|96"
    "fav copy1|fav copy1.png|96|96"
    "starOff|starOff.png|96|96"
    "parking|parking.png|96|96"
    "mail|mail.png|96|96"
    "offers|offers.png|96|96"
    "star1|star1.png|200|40"
    "star2|star2.png|200|40"
    "star3|star3.png|200|40"
    "star4|star4.png|200|40"
    "star5|star5.png|200|40"
    "MarkerImg|MarkerImg.png|96|96"
    "CurrentLocationImg|CurrentLocationImg.png|96|96"
    "zoomIn|zoomIn.png|96|96"
    "zoomOut|zoomOut.png|96|96"
    "myLocation|myLocation.png|96|96"
    "save1|save1.png|288|96"
    "cancel1|cancel1.png|288|96"
    "more1|more1.png|288|96"
    "ok1|ok1.png|288|96"
    "hi/save1|hi/save1.png|288|96"
    "hi/cancel1|hi/cancel1.png|288|96"
    "hi/more1|hi/more1.png|288|96"
    "hi/ok1|hi/ok1.png|288|96"
    "kn/save1|kn/save1.png|288|96"
    "kn/cancel1|kn/cancel1.png|288|96"
    "kn/more1|kn/more1.png|288|96"
    "kn/ok1|kn/ok1.png|288|96"
    "hosp_0|hosp_0.jpg|240|240"
    "hosp_1|hosp_1.jpg|240|240"
    "hosp_2|hosp_2.gif|240|240"
    "hosp_3|hosp_3.jpg|240|240"
    "hosp_4|hosp_4.jpg|240|240"
    "hosp_none|hosp_none.png|240|240"
)

for row in "${table[@]}"; do
    IFS='|' read -r name file w h <<<"$row"
    svg=$src/$name.svg
    [ -f "$svg" ] || { echo "missing source: $svg" >&2; exit 1; }
    case $file in
    *.png)
        rsvg-convert -w "$w" -h "$h" -f png -o "$tmp/out.png" "$svg"
        # Drop ancillary chunks so a re-render of an unchanged source gives identical bytes.
        "$convert" "$tmp/out.png" -strip "PNG32:$out/$file"
        ;;
    *.jpg)
        rsvg-convert -w "$w" -h "$h" -f png -b white -o "$tmp/out.png" "$svg"
        "$convert" "$tmp/out.png" -background white -flatten -strip -quality 85 \
            -sampling-factor 4:2:0 "$out/$file"
        ;;
    *.gif)
        rsvg-convert -w "$w" -h "$h" -f png -b white -o "$tmp/out.png" "$svg"
        "$convert" "$tmp/out.png" -background white -flatten -strip +dither -colors 128 "$out/$file"
        ;;
    esac
    echo "$file ${w}x${h}"
done
