/*
 * Plants files in a scratch directory under names built from a dead and a live process id, sweeps
 * it with RemoveStaleTemporaries, and compares both the returned paths and what is left on disk.
 * Comparisons are made on sets, so the order in which a directory is listed doesn't matter. A
 * second test checks that a completed atomic write leaves only its target.
 */
#include "platform/io/Files.h"

#include "support/EngineFixture.h"
#include "support/Processes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

namespace tw {
namespace {

void Touch(const std::string& path) {
    // An ofstream doesn't create directories; without this the nested files would silently not be
    // written.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << "half";
}

std::set<std::string> FilesBelow(const std::string& root) {
    std::vector<std::string> files = test::FilesBelow(root);
    return {files.begin(), files.end()};
}

TEST(StaleTemporaries, OnlyThoseOfDeadWritersAreRemovedAtAnyDepth) {
    test::TempDir dir;
    const std::string dead = std::to_string(test::DeadPid());
    const std::string self = std::to_string(::getpid());
    const std::set<std::string> stale = {
        "user/userdata.d.tmp-" + dead + "-1",
        "V2/reboot/ui/uimain.ui.tmp-" + dead + "-17",
        "top.tmp-" + dead + "-3",
    };
    // Together with `stale` this must name every planted file, since the whole tree is compared
    // with it after the sweep.
    const std::set<std::string> kept = {
        "user/userdata.d",
        "V2/reboot/ui/uimain.ui",
        "V2/reboot/ui/mine.tmp-" + self + "-2", // this process may still rename it
        "V2/reboot/ui/init.tmp-1-2",            // a live process
        "notes.tmp-" + dead,                    // not the writer's form
        "notes.tmp-" + dead + "-",
        "notes.tmp-x-1",
        "notes.tmp-" + dead + "-1b",
        ".tmp-" + dead + "-1",
    };
    for (const std::string& f : stale) Touch(dir / f);
    for (const std::string& f : kept) Touch(dir / f);

    std::vector<std::string> removed = files::RemoveStaleTemporaries(dir.path());
    std::set<std::string> removedNames;
    for (const std::string& path : removed)
        removedNames.insert(std::filesystem::relative(path, dir.path()).generic_string());
    EXPECT_EQ(removedNames, stale);
    EXPECT_EQ(FilesBelow(dir.path()), kept);
    EXPECT_TRUE(files::RemoveStaleTemporaries(dir.path()).empty());
    // A root that doesn't exist gives an empty list, not an exception.
    EXPECT_TRUE(files::RemoveStaleTemporaries(dir / "missing").empty());
}

TEST(StaleTemporaries, AWriteLeavesNoTemporaryBehind) {
    test::TempDir dir;
    ASSERT_TRUE(files::WriteAtomic(dir / "a.bin", std::string("whole")));
    // The second write covers the case where the target already exists and has to be replaced.
    ASSERT_TRUE(files::WriteAtomic(dir / "a.bin", std::string("whole again")));
    EXPECT_EQ(FilesBelow(dir.path()), std::set<std::string>{"a.bin"});
}

} // namespace
} // namespace tw
