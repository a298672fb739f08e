// Desktop integration and support: what the rest of the program asks of the
// machine and the user's desktop, without any window toolkit.
//
// - ProgramPaths: the running executable, its folder, and file-name helpers.
// - ProgramSettings: scovadoc.ini (addresses, accounts, site mounts, converter).
// - StartupEnvironment: login name, site and maker modes, the temporary folder.
// - TimeTexts: TDateTime, durations, date texts, file times, unique work-file names.
// - FormatThousands: integers with "." between groups of three digits.
// - StandardMessages: the 33 coded message texts and their caption.
// - PendingUpdate: the marked name of a pending update copy, and its installation.
// - UserInterface: what the core asks of the front end (messages, questions, events).
// - ProgramLauncher: starting other programs and opening documents.
// - ProcessList, SingleInstance, InstanceChannel: one running copy per user.
// - ShellIntegration: file-manager context menu, launchers, help page.
// - UpdateCheck (HttpDate, NetworkLibrary): is a newer version published?
// - Mail (MimeMessage): mailing a text over SMTP or as an .eml file.
#pragma once

#include "AtomicFile.h"
#include "FormatThousands.h"
#include "HttpDate.h"
#include "InstanceChannel.h"
#include "Mail.h"
#include "MimeMessage.h"
#include "NetworkLibrary.h"
#include "PendingUpdate.h"
#include "ProcessList.h"
#include "ProgramPaths.h"
#include "ProgramSettings.h"
#include "ShellIntegration.h"
#include "SingleInstance.h"
#include "StandardMessages.h"
#include "StartupEnvironment.h"
#include "TimeTexts.h"
#include "UpdateCheck.h"
#include "UserInterface.h"
