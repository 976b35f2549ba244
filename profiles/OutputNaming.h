#pragma once

// Numbered output names: folder + file name + four-digit counter + "." +
// extension, never an existing file; the default folder; the proof that a
// name can be created; the offer to create a missing folder. Paths use '/'.

#include <QString>
#include <QStringList>

class QWidget;

namespace platform {
class PromptService;
}

namespace profiles {

// <documents>/Pelorix/ with a trailing '/'; the folder is created when
// missing (failures are left to the next scan to find).
QString DefaultFolder();

// Appends '/' to folder when it lacks one (the caller's field keeps it) and
// returns the first name, counting from 0001, that names no file or folder.
// Empty when the numbers have grown past the longest file name the system
// takes (255 bytes): the folder holds too many numbered files for this name.
// A name counts as taken too when the same name with one of sideExtensions
// (files a helper writes beside the output) names something.
QString MakeOutputName(QString& folder, const QString& fileName, const QString& extension,
                       const QStringList& sideExtensions = {});
// Tells the user that no numbered name is left for outputName's file name.
void ShowNamesRunOut(platform::PromptService& prompts, const QString& outputName,
                     QWidget* owner = nullptr);
// Why a file of about needed bytes could not be written in folder, as far
// as the folder shows it (too full for it, not writable); empty when it
// shows nothing. For writers that do not say.
QString WriteFailureCause(const QString& folder, qint64 needed = 0);

// True when outputName can be created (it is created and removed again);
// otherwise the user is told (through prompts) and the result is false.
bool TestOutputFile(platform::PromptService& prompts, const QString& outputName,
                    QWidget* owner = nullptr);
// The same, telling the user with the page's own message.
bool TestOutputFile(platform::PromptService& prompts, const QString& outputName, QWidget* owner,
                    const QString& message);

// When folder is missing, asks whether to create it and, unless the answer
// is No, creates it with its missing parents. Failures are silent.
void EnsureFolder(platform::PromptService& prompts, const QString& folder,
                  QWidget* owner = nullptr);

}  // namespace profiles
