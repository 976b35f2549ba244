/*
 * The two file-commit helpers are tested on real folders in the sandbox. moveWithoutReplacing
 * receives the rename call to use, so the kernel's no-replace rename and three functions that fail
 * the way unsupported file systems answer all go through the same checks. It returns 0 or an errno
 * value. AtomicFile is opened, written and committed, and each case checks that the target holds
 * either its old or its new content and that no other file is left in the folder.
 */
#include "files/AtomicFile.h"
#include "files/FileCommit.h"

#include "Sandbox.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

// The named sandbox folder is emptied and recreated so each case starts from nothing; the trailing
// slash lets callers append names.
std::string folder(const std::string& name) {
    const std::string path = testsupport::sandboxPath(name);
    fs::remove_all(path);
    fs::create_directories(path);
    return path + "/";
}

void put(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A missing file reads as an empty string, which is how an uncommitted new target appears below.
std::string text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Only file names are kept, sorted, so comparisons do not depend on directory order.
std::set<std::string> names(const std::string& dir) {
    std::set<std::string> out;
    for (const auto& entry : fs::directory_iterator(dir)) out.insert(entry.path().filename());
    return out;
}

// File systems without a rename that refuses to replace answer in one of
// these ways; the kernel's own answer is the first row.
struct Rename {
    const char* name;
    files::RenameNoReplace call;
};

// It sets errno and fails the way a rename without no-replace support would; each Error value
// gives a distinct function.
template <int Error>
int missingRename(const char*, const char*) {
    errno = Error;
    return -1;
}

const Rename kRenames[] = {
    {"kernel", files::systemRenameNoReplace},
    {"EINVAL", missingRename<EINVAL>},
    {"ENOSYS", missingRename<ENOSYS>},
    {"EOPNOTSUPP", missingRename<EOPNOTSUPP>},
};

class MoveWithoutReplacing : public testing::TestWithParam<Rename> {};

TEST_P(MoveWithoutReplacing, AFreeNameIsTakenAndATakenOneIsLeftAlone) {
    const std::string dir = folder(std::string("move-") + GetParam().name);
    put(dir + "new", "new");
    put(dir + "taken", "theirs");

    // A taken name gives EEXIST, and both files keep their content.
    EXPECT_EQ(files::moveWithoutReplacing(dir + "new", dir + "taken", GetParam().call), EEXIST);
    EXPECT_EQ(text(dir + "taken"), "theirs");
    EXPECT_EQ(text(dir + "new"), "new");

    // The free name receives the file and the source is gone, leaving exactly free and taken.
    EXPECT_EQ(files::moveWithoutReplacing(dir + "new", dir + "free", GetParam().call), 0);
    EXPECT_EQ(text(dir + "free"), "new");
    EXPECT_EQ(names(dir), (std::set<std::string>{"free", "taken"}));
}

// Each instance is named after its rename row, for example kernel.
INSTANTIATE_TEST_SUITE_P(Renames, MoveWithoutReplacing, testing::ValuesIn(kRenames),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MoveWithoutReplacingFailure, AnotherErrorIsSaidAndNothingIsLinked) {
    const std::string dir = folder("move-denied");
    put(dir + "new", "new");
    // EACCES is not one of the unsupported answers, so it is returned as it is and nothing else is
    // tried.
    EXPECT_EQ(files::moveWithoutReplacing(dir + "new", dir + "free", missingRename<EACCES>),
              EACCES);
    EXPECT_EQ(names(dir), std::set<std::string>{"new"});
    // Into a folder that does not exist: the fallback's link fails the same.
    EXPECT_EQ(files::moveWithoutReplacing(dir + "new", dir + "none/free", missingRename<ENOSYS>),
              ENOENT);
    EXPECT_EQ(names(dir), std::set<std::string>{"new"});
}

// AtomicFile: the target changes in one step or not at all.
struct Write {
    const char* name;
    files::AtomicFile::Options options;
    bool targetExists;
};

const Write kWrites[] = {
    {"NewFile", {}, false},
    {"Replacing", {}, true},
    {"DurableNewFile", {.durable = true, .keepMode = true}, false},
    {"DurableReplacing", {.durable = true, .keepMode = true}, true},
};

class AtomicWrite : public testing::TestWithParam<Write> {};

TEST_P(AtomicWrite, TheTargetHoldsTheOldOrTheNewContentAndNothingElseIsLeft) {
    const Write& w = GetParam();
    const std::string dir = folder(std::string("atomic-") + w.name);
    const std::string target = dir + "settings.ini";
    // A distinct mode is set on the old target so keepMode's effect can be checked after
    // replacing.
    if (w.targetExists) {
        put(target, "old");
        ::chmod(target.c_str(), 0640);
    }
    files::AtomicFile file(target, w.options);
    ASSERT_TRUE(file.open()) << file.error();
    ASSERT_TRUE(file.write("new", 3));
    // Until commit, the target is as it was.
    EXPECT_EQ(text(target), w.targetExists ? "old" : "");
    ASSERT_TRUE(file.commit()) << file.error();
    EXPECT_EQ(text(target), "new");
    EXPECT_EQ(names(dir), std::set<std::string>{"settings.ini"});
    if (w.targetExists && w.options.keepMode) {
        struct stat st {};
        ASSERT_EQ(::stat(target.c_str(), &st), 0);
        // The mask 07777 keeps the permission, setuid, setgid and sticky bits and drops the
        // file-type bits.
        EXPECT_EQ(st.st_mode & 07777, 0640u);
    }
}

TEST_P(AtomicWrite, AFailedOrAbandonedWriteLeavesNothingBehind) {
    const Write& w = GetParam();
    const std::string dir = folder(std::string("atomic-fail-") + w.name);
    // A folder at the target's name cannot be replaced by a file.
    fs::create_directory(dir + "taken");
    {
        // Commit cannot replace a folder, so it fails with a nonzero errorCode; leaving the scope
        // then destroys the object.
        files::AtomicFile file(dir + "taken", w.options);
        ASSERT_TRUE(file.open());
        ASSERT_TRUE(file.write("new", 3));
        EXPECT_FALSE(file.commit());
        EXPECT_NE(file.errorCode(), 0);
    }
    {
        // This file is written but never committed, so its destruction must leave neither other
        // nor any temporary file.
        files::AtomicFile abandoned(dir + "other", w.options);
        ASSERT_TRUE(abandoned.open());
        ASSERT_TRUE(abandoned.write("new", 3));
    }
    EXPECT_EQ(names(dir), std::set<std::string>{"taken"});
    // The failed commit put nothing inside the folder either.
    EXPECT_TRUE(fs::is_empty(dir + "taken"));
}

INSTANTIATE_TEST_SUITE_P(Writes, AtomicWrite, testing::ValuesIn(kWrites),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
