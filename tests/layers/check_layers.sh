#!/bin/sh
# The folders under src/ form layers: each may include from the folders before
# it in this list (and from itself), never from one after it. The window's
# rooms under src/ui do the same among themselves. And the panels and actions
# of the window never know the window: no file under src/ui but its own and
# main.cpp names MainWindow.
# Usage: check_layers.sh SOURCE_DIR
set -u
src="$1/src"
status=0

# check_order DIR "LAYER..." [listed]: every #include "X/..." in DIR/LAYER
# names a layer before LAYER in the list, LAYER itself, or a folder inside
# LAYER; with "listed", names that are not in the list are left to the other
# check (the rooms of src/ui include the layers of src/ too).
check_order() {
  dir="$1"
  below=""
  for layer in $2; do
    if [ -d "$dir/$layer" ]; then
      for used in $(grep -rhoE '#include "[a-z_]+/' "$dir/$layer" | sed 's/#include "//; s#/$##' | sort -u); do
        [ -d "$dir/$layer/$used" ] && continue
        [ "${3:-}" = listed ] && case " $2 " in *" $used "*) ;; *) continue ;; esac
        case " $below $layer " in
          *" $used "*) ;;
          *) echo "${dir#"$1"/}/$layer includes from $used/, which is not below it:"
             grep -rn "#include \"$used/" "$dir/$layer"
             status=1 ;;
        esac
      done
    fi
    below="$below $layer"
  done
}

layers="image model mapping gear formats midi document sheet transfer ui cli"
rooms="platform look widgets panels editing actions"
check_order "$src" "$layers"
check_order "$src/ui" "$rooms" listed
# The composition root at the top of src/ui may use every room; a file left
# beside it instead of in a room would escape the rule.
for file in "$src"/ui/*.cpp "$src"/ui/*.h; do
  case "$(basename "$file")" in
    main_window.cpp|main_window.h) ;;
    *) echo "${file#"$1"/} lies outside the rooms of src/ui"; status=1 ;;
  esac
done
for file in $(grep -rlw 'MainWindow\|main_window\.h' "$src/ui"); do
  case "$(basename "$file")" in
    main_window.cpp|main_window.h) ;;
    *) echo "${file#"$1"/} names the window:"
       grep -nw 'MainWindow\|main_window\.h' "$file"
       status=1 ;;
  esac
done
[ $status -eq 0 ] && echo "src/ folders depend one way: $layers; src/ui rooms: $rooms"
exit $status
