#!/usr/bin/env bash
# One walk through a demo level: the level information screen, every report and the
# multiple logics list, back to the main menu and out with exit status 0.
# Called as: bash level_walk_test.sh PATH/TO/gobinspect PATH/TO/DEMO.GOB
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/lib.sh"

program="$1"
archive="$2"

e2e_start "$program" "$archive"
e2e_wait_for "List Files"

# The first level of the main menu.
e2e_keys Down Enter
e2e_wait_for "General Level Info"
e2e_wait_for "< Main Menu"

# Opens level menu entry $1 (1 to 8) from a freshly drawn level information screen.
open_entry() {
    local downs=$(($1 - 1))
    local i
    for ((i = 0; i < downs; i++)); do e2e_keys Down; done
    e2e_keys Enter
}

back_to_level_info() {
    e2e_keys Space
    e2e_wait_for "General Level Info"
    e2e_wait_for "< Main Menu"
}

open_entry 2
e2e_wait_for "Sectors Flags"
e2e_wait_for "Secret Sector"
back_to_level_info

open_entry 3
e2e_wait_for "LAND_MINE"
[[ "$(e2e_row 25)" == TOTAL* ]] || e2e_fail "row 25 does not hold the totals"
back_to_level_info

open_entry 4
e2e_wait_for "Num_Terminate"
e2e_wait_for "Eternals"
back_to_level_info

open_entry 6
e2e_wait_for "MISSILES"
e2e_wait_for "MASK"
back_to_level_info

open_entry 7
e2e_wait_for "By Officer"
e2e_wait_for "PILE"
back_to_level_info

open_entry 8
e2e_wait_for "TOTAL ELEVATORS"
e2e_wait_for "Press a Key to continue"
back_to_level_info

# The multiple logics list, page by page, until the level information screen is back.
# A level without multiple-logic objects comes back at once.
multi="$(e2e_row 19 | sed -n 's/^Multi-Logic :[[:space:]]*\([0-9]*\).*/\1/p')"
[[ -n "$multi" ]] || e2e_fail "no Multi-Logic count on the level information screen"
open_entry 5
if [[ "$multi" -gt 0 ]]; then
    e2e_wait_for "Multiple Logic nr:"
    for ((wait = 0; wait < 500; wait++)); do
        if e2e_screen_has "End of Logics"; then break; fi
        e2e_keys Space
        sleep 0.2  # the next page or line is drawn before the screen is read again
    done
    back_to_level_info
fi
e2e_wait_for "General Level Info"
e2e_wait_for "< Main Menu"

# Back to the main menu and out.
e2e_keys Escape
e2e_wait_for "List Files"
e2e_keys Escape
status="$(e2e_wait_exit || true)"
e2e_finish
[[ "$status" == 0 ]] || { echo "gobinspect ended with status $status" >&2; exit 1; }
echo "level walk: ok"
