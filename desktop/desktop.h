// Desktop integration and support: what the rest of the program asks of the
// machine and the user's desktop, without any window toolkit.
//
// - ProgramPaths: the running executable, its folder, and file-name helpers.
// - ProgramSettings: scovadoc.ini (addresses, accounts, site mounts, converter).
// - StartupEnvironment: login name, site and maker modes, the temporary folder.
// - TimeTexts: TDateTime, durations, date texts, file times, unique work-file names.
// - FormatThousands: integers with "." between groups of three digits.
// - StandardMessages: the 33 coded message texts and their caption.
// - PendingUpdate: the marked name of a pending update copy.
// - UserInterface: what the core asks of the front end (messages, questions, events).
// - ProgramLauncher: starting other programs and opening documents.
#pragma once

#include "AtomicFile.h"
#include "FormatThousands.h"
#include "PendingUpdate.h"
#include "ProgramPaths.h"
#include "ProgramSettings.h"
#include "StandardMessages.h"
#include "StartupEnvironment.h"
#include "TimeTexts.h"
#include "UserInterface.h"
