#!/bin/sh
# Runs a test program on a virtual X server of its own. Exit code 77 tells
# CTest that the test was skipped because the server is not installed.
if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "xvfb-run is not installed (package xvfb): skipped"
  exit 77
fi
exec xvfb-run -a -s "-screen 0 1280x1024x24" "$@"
