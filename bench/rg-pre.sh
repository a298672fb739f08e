#!/bin/sh
# ripgrep's preprocessor for bench/compare.sh: writes the searchable text of
# one document on standard output, as ugrep's filters do (rg --pre).
case "$1" in
  *.pdf) exec pdftotext "$1" - ;;
  *) exec unzip -p "$1" content.xml ;;
esac
