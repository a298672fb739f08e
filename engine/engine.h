// The document search engine: decides whether one document contains the search
// text.
//
// - TextMatcher: search words, MatchText, the kept tail (TrimToTail), separators.
// - TRicerche: one document; RicercaPerEstensione picks the text source by
//   extension (plain text, ODF package, PDF through the converter) and leaves
//   ResultCode (0 found, 1 not found, 2 unreadable, 3 not handled) and Message.
// - OdfExtensions / IsOdfFile, WorkDirectory, and the UTF-8 helpers.
#pragma once

#include "OdfExtensions.h"
#include "Ricerche.h"
#include "TextMatcher.h"
#include "Utf8.h"
#include "WorkDirectory.h"
