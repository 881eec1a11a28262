#!/usr/bin/env bash
# Runs nec2c on the wire decks beside this script and compares the ILS wire
# field with its solution: check_wire.sh <comparing program> <work folder>.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
check="$1"
work="$2"
if ! command -v nec2c >/dev/null 2>&1; then
  echo "SKIPPED: nec2c is not installed, so the ILS wire field is not checked against it." >&2
  echo "         scripts/setup installs it (Debian package nec2c)." >&2
  exit 77
fi
mkdir -p "$work"
for deck in dipole wire300; do
  nec2c -i"$here/$deck.nec" -o"$work/$deck.out" >/dev/null
done
exec "$check" "$work"
