#!/bin/sh
# Packs PNG pictures into a Windows icon file (one entry a picture, each stored as PNG, as
# Windows takes since Vista):  make_ico.sh OUT SIZE:PNG...
set -eu
out=$1
shift
byte() { printf "\\$(printf %03o "$(($1 & 255))")"; }
le16() { byte "$1"; byte "$(($1 >> 8))"; }
le32() { le16 "$(($1 & 65535))"; le16 "$(($1 >> 16))"; }
{
  le16 0
  le16 1
  le16 $#
  offset=$((6 + 16 * $#))
  for entry in "$@"; do
    size=${entry%%:*}
    length=$(wc -c <"${entry#*:}")
    side=$((size >= 256 ? 0 : size))
    byte "$side"
    byte "$side"
    byte 0
    byte 0
    le16 1
    le16 32
    le32 "$length"
    le32 "$offset"
    offset=$((offset + length))
  done
  for entry in "$@"; do cat "${entry#*:}"; done
} >"$out"
