#pragma once

// The document of many pages that is open, whichever function collects it:
// found by its stage in that function's output folder, so it outlives the
// program (kill -9 included) and the next start finds it.

#include "resources/FunctionTable.h"

#include <QString>

#include <cstddef>
#include <memory>
#include <optional>

class CProfilePage;
class QWidget;

namespace platform {
class PromptService;
}

namespace profiles {

struct PageServices;

struct OpenDocument {
    resources::Function function;
    std::size_t pages = 0;
    QString stage;  // the stage folder
};

// The functions whose pages can collect a document: File, Email, OCR, Fax.
bool collectsDocuments(resources::Function function);
// The open document, if any (the first of those functions with one staged);
// prompts tells about a settings file that cannot be used.
std::optional<OpenDocument> findOpenDocument(platform::PromptService& prompts);
// A hidden page of such a function, owned by host; nullptr for the others.
std::unique_ptr<CProfilePage> makeDocumentPage(resources::Function function,
                                               const PageServices& services, QWidget* host);

// Finishes (writes and hands on) or discards the open document on a hidden
// page of its function; says so when none is open.
void endOpenDocument(bool finish, const PageServices& services, QWidget* host);

// A start that finds a document left open: by hand, the panel asks whether
// to finish it, discard it or keep adding pages; started by a press, a
// notification says that it waits and how to finish it.
void offerWaitingDocument(const PageServices& services, QWidget* host);
void noteWaitingDocument(platform::PromptService& prompts);

}  // namespace profiles
