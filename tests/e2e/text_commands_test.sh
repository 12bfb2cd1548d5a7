# The view, search and extract commands on the demo archive in a real terminal: one member
# viewed to its end, one searched without stopping, one extracted and then extracted again
# over the first copy with "Overwrite".
set -euo pipefail
source "$(dirname "$0")/lib.sh"
program="$1"
demo="$2"

# u32 NUMBER at byte OFFSET of the archive, little-endian.
u32_at() { od -An -tu4 -j "$1" -N4 "$demo" | tr -d ' '; }

# Prints "ROW OFFSET SIZE" of the first member called NAME.
member_entry() {
    local dir count row entry name
    dir="$(u32_at 4)"
    count="$(u32_at "$dir")"
    for ((row = 1; row <= count; row++)); do
        entry=$((dir + 4 + 21 * (row - 1)))
        name="$(dd if="$demo" bs=1 skip=$((entry + 8)) count=13 status=none | tr -d '\0')"
        if [ "$name" = "$1" ]; then
            echo "$row $(u32_at "$entry") $(u32_at $((entry + 4)))"
            return 0
        fi
    done
    return 1
}

# Sets ROW, OFFSET and SIZE for member NAME.
find_member() {
    local entry
    entry="$(member_entry "$1")" || e2e_fail "the demo archive holds no member $1"
    read -r ROW OFFSET SIZE <<<"$entry"
}

# The bytes of member NAME, straight from the archive.
member_bytes() {
    find_member "$1"
    dd if="$demo" bs=1 skip="$OFFSET" count="$SIZE" status=none
}

# Presses the command KEY in the main menu and waits for the member box titled TITLE (the
# summary's hints name the commands too, so the box is told by its title row).
open_member_box() {
    e2e_keys "$1"
    e2e_wait_gone "List Files"
    e2e_row 7 | grep -F -q -- "$2" || e2e_fail "no member box titled $2"
}

# In the member box: highlights NAME and accepts it.
choose_member() {
    find_member "$1"
    for ((i = 1; i < ROW; i++)); do e2e_keys Down; done
    e2e_keys Enter
}

cd "$E2E_TMP"
e2e_start "$program" "$demo"
e2e_wait_for "List Files"

# View: the whole short member on one page, indentation dropped, then the end line.
view_member=CUTMUSE.TXT
member_bytes "$view_member" >view.txt
first_line="$(sed -n '1{s/^ *//; s/ *$//; p}' view.txt)"
open_member_box v "View File"
choose_member "$view_member"
e2e_wait_for "End of file:"
e2e_expect_row 1 "$first_line"
e2e_keys Space
e2e_wait_for "List Files"

# Search: a lower-case text, "g" at the first match, every match upper-cased, the count.
search_member=OUTPOST.INF
member_bytes "$search_member" >search.txt
matches="$(grep -c -i door search.txt || true)"
first_match="$(grep -i -m 1 door search.txt | sed 's/^ *//' | tr a-z A-Z)"
open_member_box s "Search File"
choose_member "$search_member"
e2e_wait_for "Search for ?"
e2e_type "door"
e2e_keys Enter
e2e_expect_row 1 "Search for ? door"
e2e_expect_row 2 "$first_match"
e2e_keys g
e2e_wait_for "*** End of File ( $matches  Matches!) *** Press any Key ....."
e2e_keys Space
e2e_wait_for "List Files"

# Extract to a free name, then again over a longer file of the same name with "Overwrite":
# both times the file holds exactly the member's bytes.
extract_member=CUTMUSE.TXT
member_bytes "$extract_member" >expected.bin
size="$(wc -c <expected.bin | tr -d ' ')"
open_member_box e "Extract File"
choose_member "$extract_member"
e2e_wait_for "Finished... Press any key"
e2e_expect_row 1 "Extracting $extract_member"
e2e_expect_row 2 "Length: $size"
cmp expected.bin "$extract_member" || e2e_fail "the extracted file differs from the member"
e2e_keys Space
e2e_wait_for "List Files"

head -c 50000 /dev/zero >>"$extract_member"
open_member_box e "Extract File"
choose_member "$extract_member"
e2e_wait_for "WARNING!! $extract_member Already Exist in Directory!"
e2e_wait_for "* File Exists *"
e2e_keys Down Down Enter
e2e_wait_for "Finished... Press any key"
cmp expected.bin "$extract_member" || e2e_fail "Overwrite did not leave exactly the member"
e2e_keys Space
e2e_wait_for "List Files"

e2e_keys Escape
status="$(e2e_wait_exit)"
[ "$status" = 0 ] || e2e_fail "exit status $status"
e2e_finish
