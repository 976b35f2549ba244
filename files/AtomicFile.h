#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>

namespace files {

// A file written unnamed (or under a short hidden name where the file system
// cannot make unnamed files) in its target's folder and put in place by
// commit(). Until then the target is untouched; destroying an uncommitted
// AtomicFile removes what it wrote, so a failed writer leaves nothing behind,
// and a killed one leaves at most a temporary that
// removeStaleTemporaries() recognises.
class AtomicFile {
  public:
    struct Options {
        // On disk (the file and its name) before commit() returns.
        bool durable = false;
        // A target that is replaced passes its permissions on.
        bool keepMode = false;
    };
    explicit AtomicFile(std::string target) : AtomicFile(std::move(target), Options{}) {}
    AtomicFile(std::string target, Options options);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Creates the temporary file; false (with error()) when that fails.
    bool open();
    int fd() const { return fd_; }
    // A stdio stream over fd(); the AtomicFile keeps owning it.
    std::FILE* stream();
    // A path that opens the temporary file while it is open.
    std::string temporaryPath() const;
    const std::string& target() const { return target_; }

    // Writes all of data; false on any error.
    bool write(const void* data, std::size_t size);

    // Flushes, closes and puts the file in place, replacing the target.
    bool commit();
    void discard();
    const std::string& error() const { return error_; }
    // errno of the last failure, 0 when none.
    int errorCode() const { return code_; }

  private:
    bool fail(const std::string& what, int code);
    bool closeFile();

    std::string target_;
    Options options_;
    std::string folder_;  // with a trailing '/', or empty for the working folder
    std::string temp_;    // the hidden name, empty for an unnamed file
    std::string error_;
    int fd_ = -1;
    int code_ = 0;
    bool unnamed_ = false;
    std::FILE* stream_ = nullptr;
};

// Writes size bytes as the whole new content of path through an AtomicFile;
// false, with the reason in error and its errno in errorCode when given, on
// any failure.
bool writeAtomically(const std::string& path, const void* data, std::size_t size,
                     std::string* error = nullptr, int* errorCode = nullptr);

// Removes, in folder, the temporaries and output stages this program left
// when it was killed: those no live process holds locked. Safe to call while
// other instances write there.
void removeStaleTemporaries(const std::string& folder);

// A private hidden folder inside an output folder where a scan's output is
// made; publish() then moves it, in one step, to a name nobody has taken, so
// a file that appeared at the planned name meanwhile is never replaced.
class OutputStage {
  public:
    explicit OutputStage(std::string folder);
    ~OutputStage();  // removes the stage and whatever is left in it
    OutputStage(const OutputStage&) = delete;
    OutputStage& operator=(const OutputStage&) = delete;

    // Clears stale stages of the folder, then creates this one.
    bool open();
    // Where to write the output that is to be called name.
    std::string path(const std::string& name) const;
    // Moves the staged name to wanted or, when that is taken by then, to
    // the names next() proposes (given the taken one) until one is free;
    // the name used is in published(). False with error() when the staged
    // file is missing, no free name is found or the move fails.
    bool publish(const std::string& name, const std::string& wanted,
                 const std::function<std::string(const std::string&)>& next);
    const std::string& published() const { return published_; }
    const std::string& error() const { return error_; }
    // errno of the failure, 0 when none.
    int errorCode() const { return code_; }

  private:
    std::string folder_;
    std::string stage_;
    std::string published_;
    std::string error_;
    int lock_ = -1;  // the stage folder itself, locked
    int folderFd_ = -1;
    int code_ = 0;
};

}  // namespace files
