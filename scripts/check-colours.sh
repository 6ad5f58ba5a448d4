#!/usr/bin/env bash
# Fails where a source writes a colour out instead of naming its role: outside the theme folders every
# colour of the look comes from QuilloraTheme::color(ColorRole), so one list decides both appearances.
# Qt::transparent (no colour at all) is allowed; the colours of content (the annotation palette, a
# sample picture) are data, written as ColorRGBA values, not look. Checks the tree at the given
# folder, the repository by default.
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"
named='white|black|red|darkRed|green|darkGreen|blue|darkBlue|cyan|darkCyan|magenta|darkMagenta|yellow|darkYellow'
named="$named|gray|darkGray|lightGray"
pattern="QColor(::fromRgbF?|::fromHsvF?|::fromHslF?)? *[({] *[0-9.]|QColor [A-Za-z_]+ *[({] *[0-9.]"
pattern="$pattern|QColor *[({] *\"|#[0-9A-Fa-f]{6}([0-9A-Fa-f]{2})?\\b|\"#[0-9A-Fa-f]{3}\"|\\bqRgba? *\\( *[0-9]"
pattern="$pattern|\\brgba? *\\( *[0-9]|\\bQt::($named)\\b"
files=$(find Sources \( -name '*.cpp' -o -name '*.h' \) -print 2>/dev/null |
  grep -vE '^Sources/Quillora(App|Core)/Theme/' | sort || true)
[ -z "$files" ] && exit 0
if echo "$files" | tr '\n' '\0' | xargs -0 grep -nHE "$pattern" --; then
  echo "check-colours: the lines above write a colour out; name its role with QuilloraTheme::color" >&2
  exit 1
fi
exit 0
