#!/bin/sh
# Stands in for cwebp in tests: records its arguments, then behaves as FAKE_CWEBP_MODE says.
[ -n "$FAKE_CWEBP_LOG" ] && printf '%s\n' "$@" > "$FAKE_CWEBP_LOG"
case "$FAKE_CWEBP_MODE" in
  fail) exit 3 ;;
  short) printf 'RIFF' > "$6"; exit 0 ;;
  missing) exit 0 ;;
  hang) exec sleep 30 ;;
esac
{ printf 'RIFF\0\0\0\0WEBPVP8 '; cat "$4"; } > "$6"
