#!/bin/sh
# The folders under src/ form layers: each may include from the folders before
# it in this list (and from itself), never from one after it. And the panels
# and actions of the window never know the window: no file under src/ui but
# its own and main.cpp names MainWindow.
# Usage: check_layers.sh SOURCE_DIR
set -u
src="$1/src"
layers="image model mapping formats document sheet transfer ui cli"
status=0
below=""
for layer in $layers; do
  if [ -d "$src/$layer" ]; then
    for dir in $(grep -rhoE '#include "[a-z_]+/' "$src/$layer" | sed 's/#include "//; s#/$##' | sort -u); do
      case " $below $layer " in
        *" $dir "*) ;;
        *) echo "src/$layer includes from $dir/, which is not below it:"
           grep -rn "#include \"$dir/" "$src/$layer"
           status=1 ;;
      esac
    done
  fi
  below="$below $layer"
done
for file in $(grep -rlw 'MainWindow\|main_window\.h' "$src/ui"); do
  case "$(basename "$file")" in
    main_window.cpp|main_window.h) ;;
    *) echo "${file#"$1"/} names the window:"
       grep -nw 'MainWindow\|main_window\.h' "$file"
       status=1 ;;
  esac
done
[ $status -eq 0 ] && echo "src/ folders depend one way: $layers"
exit $status
