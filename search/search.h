// The search session: turns a request into candidate files, searches them
// concurrently and reports what was found and what could not be searched.
//
// - SearchRequest: the plain value a front end fills; ValidateRequest,
//   NormalizeStartDirectories, BuildMaskList, ValidExtensions.
// - SearchFrontEnd: what the run asks of the front end (status, rows, messages).
// - SearchRun: the run itself, on the main thread; Start and Stop.
// - TNewCercaFile: the directory walker; CandidateList: its sorted output.
// - TThreadPool, TMyThread: the bounded pool of workers and the hand-over to the
//   main thread; the concurrency defaults.
// - AnalysisFilters: the client site's analysis-document filters.
// - ResultsTable, SearchReport: columns, sorting, the text table, report and CSV.
#pragma once

#include "AnalysisFilters.h"
#include "CandidateList.h"
#include "CercaFile.h"
#include "FileMask.h"
#include "FoundDocument.h"
#include "FrontEnd.h"
#include "ResultsTable.h"
#include "SearchReport.h"
#include "SearchRequest.h"
#include "SearchRun.h"
#include "SearchWorker.h"
#include "ThreadPool.h"
