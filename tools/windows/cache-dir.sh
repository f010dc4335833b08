#!/usr/bin/env bash
# Prints the folder that keeps the Windows toolchain's builds between runs:
# outside the clone, so a fresh clone (CI's) finds what an earlier run built.
echo "${BQ_WINDOWS_CACHE:-/var/cache/brisko-quarnel/windows}"
