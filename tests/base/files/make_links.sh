#!/bin/sh
# Makes the tree link_guard_test reads, with the links a player or a program could plant below a
# folder (Unix symbolic links, which Wine presents as Windows links): DIR/folder holds a plain
# folder and file, a link to the folder DIR/outside, a link to the file in it and a dangling link.
set -eu
dir=$1
rm -rf "$dir"
mkdir -p "$dir/folder/plain" "$dir/outside"
printf 'plain file\r\n' > "$dir/folder/plain/file.txt"
printf 'the player'"'"'s own file\r\n' > "$dir/outside/victim.txt"
ln -s "$dir/outside" "$dir/folder/folderlink"
ln -s "$dir/outside/victim.txt" "$dir/folder/filelink"
ln -s "$dir/nothing-here" "$dir/folder/dangling"
