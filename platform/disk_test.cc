// The DOS disk on a real temporary directory: path resolution and its
// confinement to drive C:, case-insensitive names, the temporary-file write,
// the directory search and the critical errors.
#include "platform/disk.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "testkit/recording_sink.h"
#include "testkit/temp_dir.h"

namespace vx {
namespace {

using Call = testing::CriticalCall;
using testing::RecordingSink;

// Drives a HostDisk rooted in a temporary directory through DOS paths and checks the outcome from
// the other side, by looking at that directory with host calls. Tests prepare files through dir,
// act on disk directly or through helpers that turn a whole read, write or search into one value,
// and then compare the two views. The attached sink collects critical errors, so a test can tell
// an error that was reported there from one that was only returned. dir is declared before disk
// because the disk takes its path while being built.
class DiskTest : public ::testing::Test {
 protected:
  // The body runs after the members are built, so the sink exists here although it is declared
  // after the disk.
  DiskTest() { disk.SetCriticalErrorSink(&sink); }

  // Gives "(none)" for a file that does not open, so no test may use that text as contents. error
  // receives the status of Open, on success as well.
  std::string ReadAll(const std::string& dosPath, int* error = nullptr) {
    OpenedFile opened = disk.Open(dosPath);
    if (error) *error = opened.Error.DosError();
    std::unique_ptr<DiskFile> file = std::move(opened.Value);
    if (!file) return "(none)";
    std::string text;
    char buffer[7];  // small, so that reads end in the middle of a file
    long n;
    while ((n = file->Read(buffer, sizeof buffer)) > 0) text.append(buffer, n);
    // The loop stops on 0 at the end of the file and on a negative result for a failed read; only
    // 0 means the text is whole.
    EXPECT_EQ(n, 0) << dosPath;
    EXPECT_TRUE(file->Commit());
    return text;
  }

  // The chain stops at the first failure, so Commit is reached only after a successful Write.
  // error holds the status of Create alone: a later failure shows only in the result, and the
  // uncommitted file is dropped on return.
  bool WriteAll(const std::string& dosPath, const std::string& bytes, int* error = nullptr) {
    OpenedFile created = disk.Create(dosPath);
    if (error) *error = created.Error.DosError();
    std::unique_ptr<DiskFile>& file = created.Value;
    return file && file->Write(bytes.data(), bytes.size()) && file->Commit();
  }

  // status receives the code of FindFirst, not the one that ended the search, so it is 0 whenever
  // names were found.
  std::vector<std::string> Find(const std::string& pattern, uint8_t mask = 0,
                                int* status = nullptr) {
    std::vector<std::string> names;
    FindResult r;
    int e = disk.FindFirst(pattern, mask, &r);
    if (status) *status = e;
    for (; e == 0; e = disk.FindNext(&r)) names.push_back(r.Name);
    // A search that gave names may end only with NoMoreFiles. One that failed at once is left for
    // the caller to judge through status.
    EXPECT_TRUE(names.empty() || e == DosError::NoMoreFiles) << pattern << " ended with " << e;
    return names;
  }

  TempDir dir;
  TempDir outside;
  HostDisk disk{dir.Path()};
  RecordingSink sink;
};

TEST_F(DiskTest, CurrentDirectoryIsTheRootOfC) {
  EXPECT_EQ(disk.CurrentDirectory(), "C:\\");
}

TEST_F(DiskTest, ResolvesDosPathsInsideDriveC) {
  dir.MakeDirectory("Data");
  dir.MakeDirectory("Data/sub");
  dir.Write("Data/Log1.lbn", "log1");
  dir.Write(".hidden", "x");
  struct Case {
    const char* Dos;
    // An empty string is the root itself, which is why the loop tests for it before it looks at
    // the host path.
    const char* Host;  // relative to the root; nullptr: unreachable
  } cases[] = {
      {"C:\\DATA\\LOG1.LBN", "Data/Log1.lbn"},
      {"c:\\data\\log1.lbn", "Data/Log1.lbn"},
      {"\\DATA\\LOG1.LBN", "Data/Log1.lbn"},
      {"DATA\\LOG1.LBN", "Data/Log1.lbn"},
      {"C:DATA\\.\\LOG1.LBN", "Data/Log1.lbn"},
      {"C:\\DATA\\SUB\\..\\LOG1.LBN", "Data/Log1.lbn"},
      {"C:\\DATA\\NEW.LBN", "Data/NEW.LBN"},  // where Create puts a new file
      {"C:\\DATA\\SUB\\..\\..\\X.LBN", "X.LBN"},
      {"C:\\DATA\\.", "Data"},
      {"C:\\DATA\\..", ""},
      {"C:\\", ""},
      {"C:\\..\\X.LBN", nullptr},
      {"C:\\DATA\\..\\..\\X.LBN", nullptr},
      {"C:\\..", nullptr},
      {"C:\\DATA\\\\LOG1.LBN", nullptr},
      {"C:\\NOSUCH\\X.LBN", nullptr},
      {"C:\\DATA\\LOG1.LBN\\X", nullptr},
      {"C:\\.HIDDEN", nullptr},
      {"C:\\DATA/SUB\\X", nullptr},
      {"C:\\DA*A\\LOG1.LBN", nullptr},
      {"A:\\X.LBN", nullptr},
      {"1:\\X.LBN", nullptr},
  };
  // Each path is tried the way its host path is there: a file is read, a
  // new file is written and found where it was meant to go, a directory
  // gives its attribute; an unreachable path neither opens nor creates.
  const std::vector<std::string> before = dir.List();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Dos);
    uint8_t attribute = 0;
    if (!c.Host) {
      EXPECT_EQ(disk.Open(c.Dos).Value, nullptr);
      EXPECT_FALSE(WriteAll(c.Dos, "new"));
    } else if (!*c.Host || std::filesystem::is_directory(dir.At(c.Host))) {
      EXPECT_EQ(disk.GetAttributes(c.Dos, &attribute), 0);
      EXPECT_TRUE(attribute & DosAttribute::Directory);
    } else if (dir.Exists(c.Host)) {
      EXPECT_EQ(ReadAll(c.Dos), dir.Read(c.Host));
    } else {
      // The DOS path doubles as the contents, so the text read back shows which case wrote the
      // file.
      EXPECT_TRUE(WriteAll(c.Dos, c.Dos));
      EXPECT_EQ(dir.Read(c.Host), c.Dos);
      // Removed at once, because the final listing must equal the one taken before the loop.
      std::filesystem::remove(dir.At(c.Host));
    }
  }
  // A file created by a path meant to be unreachable, or a temporary file left behind, would show
  // up in these listings.
  EXPECT_EQ(dir.List(), before);
  EXPECT_EQ(dir.List("Data"), (std::vector<std::string>{"Log1.lbn", "sub"}));
}

// Needs a host file system that tells case apart; on another one the second Write would replace
// the first file.
TEST_F(DiskTest, ExactSpellingWinsOverOtherCases) {
  dir.Write("log1.lbn", "lower");
  dir.Write("LOG1.LBN", "upper");
  dir.Write("Mixed.Lbn", "mixed");
  EXPECT_EQ(ReadAll("C:\\LOG1.LBN"), "upper");
  EXPECT_EQ(ReadAll("C:\\log1.lbn"), "lower");
  // Neither file is spelled this way, so order decides: "L" is 0x4C and "l" is 0x6C, which puts
  // the upper-case name first.
  EXPECT_EQ(ReadAll("C:\\Log1.Lbn"), "upper");  // first in byte order
  EXPECT_EQ(ReadAll("C:\\MIXED.LBN"), "mixed");
  // Three host files give two names, since the two that differ only in case are one file to DOS.
  EXPECT_EQ(Find("C:\\*.LBN"), (std::vector<std::string>{"LOG1.LBN", "MIXED.LBN"}));
}

TEST_F(DiskTest, OpenReadsRegularFilesOnly) {
  dir.MakeDirectory("SUB");
  // The 1003 bytes are no multiple of the 7-byte buffer in ReadAll: 143 full reads leave 2 bytes
  // for the last one.
  dir.Write("a.lbn", std::string(1000, 'a') + "end");
  // A plain blocking open of a pipe for reading waits for a writer, so a mistake here can show as
  // a hang instead of a failed check.
  ASSERT_EQ(mkfifo(dir.At("PIPE.LBN").c_str(), 0600), 0);
  EXPECT_EQ(ReadAll("C:\\A.LBN"), std::string(1000, 'a') + "end");
  // A missing last component is FileNotFound, a missing directory before it PathNotFound. A letter
  // without a disk is NotReady, while a character that is no letter is InvalidDrive.
  struct Case {
    const char* Dos;
    int Error;
  } cases[] = {
      {"C:\\NONE.LBN", DosError::FileNotFound}, {"C:\\NONE\\A.LBN", DosError::PathNotFound},
      {"C:\\SUB", DosError::AccessDenied},      {"C:\\PIPE.LBN", DosError::AccessDenied},
      {"C:\\A*.LBN", DosError::FileNotFound},   {"C:\\..\\A.LBN", DosError::PathNotFound},
      {"Q:\\A.LBN", DosError::NotReady},        {"#:\\A.LBN", DosError::InvalidDrive},
  };
  for (const Case& c : cases) {
    OpenedFile opened = disk.Open(c.Dos);
    EXPECT_EQ(opened.Value, nullptr) << c.Dos;
    EXPECT_TRUE(opened.Error.Failed()) << c.Dos;
    EXPECT_EQ(opened.Error.DosError(), c.Error) << c.Dos;
  }
}

TEST_F(DiskTest, OtherDrivesAreNotReadyAndReachTheSink) {
  using Operation = int (*)(Disk&, const std::string&);
  struct Case {
    const char* What;
    // The lambdas capture nothing and so convert to this pointer type; each brings its call down
    // to a plain DOS error number.
    Operation Run;
  } cases[] = {
      {"open", [](Disk& d, const std::string& p) { return d.Open(p).Error.DosError(); }},
      {"create", [](Disk& d, const std::string& p) { return d.Create(p).Error.DosError(); }},
      {"attributes", [](Disk& d, const std::string& p) { return d.GetAttributes(p); }},
      {"delete", [](Disk& d, const std::string& p) { return d.Delete(p); }},
      {"find",
       [](Disk& d, const std::string& p) {
         FindResult r;
         return d.FindFirst(p, 0, &r);
       }},
  };
  for (const Case& c : cases) {
    for (char drive : {'A', 'b', 'D', 'Z'}) {
      // Cleared for each path, so that the count of one below belongs to this call alone.
      sink.Calls.clear();
      std::string path = std::string(1, drive) + ":\\X.LBN";
      EXPECT_EQ(c.Run(disk, path), DosError::NotReady) << c.What << " " << path;
      // Asserted, because the lines after it index the first call.
      ASSERT_EQ(sink.Calls.size(), 1u) << c.What << " " << path;
      // Clearing bit 0x20 makes a letter upper case: "b" (0x62) becomes "B" (0x42), and "A" stays
      // as it is.
      char upper = static_cast<char>(drive & ~0x20);
      EXPECT_EQ(sink.Calls[0].Drive, upper);
      // The low byte numbers the drives from 0, so B gives 1 and Z gives 25.
      EXPECT_EQ(sink.Calls[0].Info & 0xFF, upper - 'A');
      EXPECT_EQ(sink.Calls[0].Code, CriticalCode::NotReady);
    }
    // Drive C: failures are plain DOS errors.
    sink.Calls.clear();
    // The missing directory makes all five operations fail; with only the file missing, create
    // would succeed.
    EXPECT_NE(c.Run(disk, "C:\\NONE\\X.LBN"), 0) << c.What;
    EXPECT_TRUE(sink.Calls.empty()) << c.What;
  }
}

TEST_F(DiskTest, CreateWritesNothingBeforeCommit) {
  dir.Write("old.lbn", "old contents");
  {
    // The inner block ends the life of this file without a Commit, so its destructor has to remove
    // the temporary file.
    std::unique_ptr<DiskFile> file = disk.Create("C:\\OLD.LBN").Value;
    ASSERT_NE(file, nullptr);
    ASSERT_TRUE(file->Write("new", 3));
    EXPECT_EQ(dir.Read("old.lbn"), "old contents");
    EXPECT_EQ(dir.List().size(), 2u) << "a temporary file beside the target";
  }
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"old.lbn"})) << "abandoned: no trace";
  EXPECT_EQ(dir.Read("old.lbn"), "old contents");

  // Committed, it replaces the file of the other case under its own name.
  ASSERT_TRUE(WriteAll("C:\\OLD.LBN", "new contents"));
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"old.lbn"}));
  EXPECT_EQ(dir.Read("old.lbn"), "new contents");

  // A new file is named as the program spells it.
  ASSERT_TRUE(WriteAll("C:\\NEW.LBN", ""));
  // WriteAll reaches Commit only if the write of zero bytes counts as a success, so this also
  // covers empty files.
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"NEW.LBN", "old.lbn"}));

  // A failed or repeated commit replaces nothing more.
  std::unique_ptr<DiskFile> file = disk.Create("C:\\NEW.LBN").Value;
  // A file can be committed without a single write. After that it is finished, and both a second
  // Commit and a further Write are refused.
  ASSERT_TRUE(file->Commit());
  EXPECT_FALSE(file->Commit());
  EXPECT_FALSE(file->Write("x", 1));
}

TEST_F(DiskTest, CreateRefusals) {
  dir.MakeDirectory("SUB");
  dir.Write("RO.LBN", "read only");
  // A rename over a file needs write permission on the directory, not on the file, so the host
  // alone would not refuse to replace this one. The refusal has to come from its mode.
  ASSERT_EQ(chmod(dir.At("RO.LBN").c_str(), 0444), 0);
  struct Case {
    const char* Dos;
    int Error;
  } cases[] = {
      {"C:\\RO.LBN", DosError::AccessDenied},    {"C:\\SUB", DosError::AccessDenied},
      {"C:\\SUB\\", DosError::AccessDenied},     {"C:\\NONE\\X.LBN", DosError::PathNotFound},
      {"C:\\..\\X.LBN", DosError::PathNotFound}, {"C:\\X?.LBN", DosError::PathNotFound},
      {"C:\\.X", DosError::PathNotFound},
  };
  for (const Case& c : cases) {
    // Starts at a value that no case expects, so an error that was never filled in fails the
    // comparison.
    int error = -1;
    EXPECT_FALSE(WriteAll(c.Dos, "x", &error)) << c.Dos;
    EXPECT_EQ(error, c.Error) << c.Dos;
  }
  EXPECT_EQ(dir.Read("RO.LBN"), "read only");
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"RO.LBN", "SUB"}));
}

TEST_F(DiskTest, ReplacingKeepsThePermissions) {
  dir.Write("P.LBN", "x");
  // The new contents arrive in a temporary file that takes the place of the old one, so the mode
  // has to be carried over. 0640 is neither 0600 nor 0644, the usual modes of new files.
  ASSERT_EQ(chmod(dir.At("P.LBN").c_str(), 0640), 0);
  ASSERT_TRUE(WriteAll("C:\\P.LBN", "y"));
  struct stat st;
  ASSERT_EQ(stat(dir.At("P.LBN").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(DiskTest, AttributesAndDelete) {
  dir.MakeDirectory("Sub");
  dir.Write("a.lbn", "x");
  dir.Write("ro.lbn", "x");
  ASSERT_EQ(chmod(dir.At("ro.lbn").c_str(), 0444), 0);
  struct Case {
    const char* Dos;
    int Status;
    uint8_t Attribute;
  } attributes[] = {
      {"C:\\A.LBN", 0, DosAttribute::Archive},
      {"C:\\RO.LBN", 0, DosAttribute::Archive | DosAttribute::ReadOnly},
      {"C:\\SUB", 0, DosAttribute::Directory},
      {"C:\\NONE.LBN", DosError::FileNotFound, 0},
      {"C:\\NONE\\A.LBN", DosError::PathNotFound, 0},
  };
  for (const Case& c : attributes) {
    // Starts with all bits set, so an attribute left untouched or merely combined with the old
    // value does not match.
    uint8_t a = 0xFF;
    EXPECT_EQ(disk.GetAttributes(c.Dos, &a), c.Status) << c.Dos;
    if (c.Status == 0) {
      EXPECT_EQ(a, c.Attribute) << c.Dos;
    }
  }

  // Removing a file on the host depends on its directory's permissions, so here too the read-only
  // mode of the file itself must be respected.
  EXPECT_EQ(disk.Delete("C:\\RO.LBN"), DosError::AccessDenied);
  EXPECT_EQ(disk.Delete("C:\\SUB"), DosError::AccessDenied);
  EXPECT_EQ(disk.Delete("C:\\NONE.LBN"), DosError::FileNotFound);
  EXPECT_EQ(disk.Delete("C:\\A.LBN"), 0);
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"Sub", "ro.lbn"}));
}

TEST_F(DiskTest, SymbolicLinksAreFollowedOnlyInsideTheRoot) {
  dir.MakeDirectory("Data");
  dir.Write("Data/Log1.lbn", "inside");
  outside.Write("SECRET.LBN", "outside");
  ASSERT_EQ(symlink(outside.At("SECRET.LBN").c_str(), dir.At("OUT.LBN").c_str()), 0);
  ASSERT_EQ(symlink(outside.Path().c_str(), dir.At("OUTDIR").c_str()), 0);
  // Surplus ".." steps stay at the host's root, so this link leads to /etc from a directory up to
  // eight levels deep.
  ASSERT_EQ(symlink("../../../../../../../../etc", dir.At("UP").c_str()), 0);
  ASSERT_EQ(symlink("Data/Log1.lbn", dir.At("IN.LBN").c_str()), 0);
  // An absolute link that ends inside the root: what counts is where a link leads, not how it is
  // written.
  ASSERT_EQ(symlink(dir.At("Data").c_str(), dir.At("ALIAS").c_str()), 0);
  ASSERT_EQ(symlink("NOWHERE.LBN", dir.At("DANGLING.LBN").c_str()), 0);

  int error = 0;
  EXPECT_EQ(ReadAll("C:\\OUT.LBN", &error), "(none)");
  // As the last component, a link that leads out is AccessDenied; as a directory on the way, it is
  // PathNotFound.
  EXPECT_EQ(error, DosError::AccessDenied);
  EXPECT_EQ(ReadAll("C:\\OUTDIR\\SECRET.LBN", &error), "(none)");
  EXPECT_EQ(error, DosError::PathNotFound);
  EXPECT_EQ(ReadAll("C:\\UP\\PASSWD", &error), "(none)");
  EXPECT_EQ(error, DosError::PathNotFound);
  EXPECT_EQ(ReadAll("C:\\IN.LBN"), "inside");
  EXPECT_EQ(ReadAll("C:\\ALIAS\\LOG1.LBN"), "inside");

  EXPECT_FALSE(WriteAll("C:\\OUT.LBN", "overwritten"));
  EXPECT_FALSE(WriteAll("C:\\OUTDIR\\NEW.LBN", "new"));
  // A dangling link is refused and not taken for a free name.
  EXPECT_FALSE(WriteAll("C:\\DANGLING.LBN", "new"));
  EXPECT_EQ(disk.Delete("C:\\OUT.LBN"), DosError::AccessDenied);
  EXPECT_EQ(disk.GetAttributes("C:\\OUT.LBN"), DosError::AccessDenied);
  EXPECT_EQ(outside.List(), (std::vector<std::string>{"SECRET.LBN"}));
  EXPECT_EQ(outside.Read("SECRET.LBN"), "outside");

  // Writing through a link inside the root replaces its target.
  ASSERT_TRUE(WriteAll("C:\\IN.LBN", "replaced"));
  EXPECT_EQ(dir.Read("Data/Log1.lbn"), "replaced");
  struct stat st;
  // lstat looks at the link itself, where stat would follow it and report on the target.
  ASSERT_EQ(lstat(dir.At("IN.LBN").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));

  // The links that lead outside and the dangling one are not listed, while ALIAS counts as a
  // directory.
  EXPECT_EQ(Find("C:\\*.*", DosAttribute::Directory),
            (std::vector<std::string>{"ALIAS", "DATA", "IN.LBN"}));

  // Deleting a link removes the link, not its target.
  EXPECT_EQ(disk.Delete("C:\\IN.LBN"), 0);
  EXPECT_FALSE(dir.Exists("IN.LBN"));
  EXPECT_EQ(dir.Read("Data/Log1.lbn"), "replaced");
}

TEST_F(DiskTest, FindListsEightThreeFilesMatchingThePattern) {
  // Names that do not fit the 8.3 form must stay out of the results: "long_name" has nine
  // characters before the dot, "lbnx" four after it, and others have a second, leading or trailing
  // dot, a blank or a semicolon.
  for (const char* name :
       {"b.lbn", "A.LBN", "c.Lbn", "a2.lbn", "NOEXT", "other.txt", "long_name.lbn", "x.lbnx",
        "two.dots.lbn", ".hidden.lbn", "a b.lbn", "semi;.lbn", "trail."})
    dir.Write(name, "x");
  dir.MakeDirectory("sub.lbn");
  using Names = std::vector<std::string>;
  struct Case {
    const char* Pattern;
    uint8_t Mask;
    // In the order the search gives them, in upper case. A pattern without a dot asks for an empty
    // extension, so "*" finds only NOEXT while "*.*" finds names with and without one.
    Names Want;
  } cases[] = {
      {"C:\\*.lbn", 0, {"A.LBN", "A2.LBN", "B.LBN", "C.LBN"}},
      {"*.LBN", 0, {"A.LBN", "A2.LBN", "B.LBN", "C.LBN"}},
      {"C:\\?.LBN", 0, {"A.LBN", "B.LBN", "C.LBN"}},
      {"C:\\A?.LBN", 0, {"A.LBN", "A2.LBN"}},  // "?" also matches the blank after A
      {"C:\\*", 0, {"NOEXT"}},
      {"C:\\*.*", 0, {"A.LBN", "A2.LBN", "B.LBN", "C.LBN", "NOEXT", "OTHER.TXT"}},
      {"C:\\O*.T*", 0, {"OTHER.TXT"}},
      {"C:\\*.lbn", DosAttribute::Directory, {"A.LBN", "A2.LBN", "B.LBN", "C.LBN", "SUB.LBN"}},
      {"C:\\B.LBN", 0, {"B.LBN"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Find(c.Pattern, c.Mask), c.Want) << c.Pattern;

  int status = -1;
  EXPECT_TRUE(Find("C:\\*.WKS", 0, &status).empty());
  // An existing directory without a match gives NoMoreFiles from FindFirst, not FileNotFound.
  EXPECT_EQ(status, DosError::NoMoreFiles);
  EXPECT_TRUE(Find("C:\\NOSUCH\\*.LBN", 0, &status).empty());
  EXPECT_EQ(status, DosError::PathNotFound);
  FindResult r;
  // The search before this one failed, so there is nothing to continue.
  EXPECT_EQ(disk.FindNext(&r), DosError::NoMoreFiles);
}

TEST_F(DiskTest, FindGivesTheDosDateAndTime) {
  dir.MakeDirectory("sub");
  struct Case {
    int Year, Month, Day, Hour, Minute, Second;
    // The date holds the years since 1980 from bit 9, the month from bit 5 and the day; the time
    // holds hours from bit 11, minutes from bit 5 and seconds halved. 1991 gives 11, and 57
    // seconds give 28.
    uint16_t Date, Time;
  } cases[] = {
      {1991, 6, 4, 12, 34, 57, 11 << 9 | 6 << 5 | 4, 12 << 11 | 34 << 5 | 28},
      {2023, 12, 31, 23, 59, 58, 43 << 9 | 12 << 5 | 31, 23 << 11 | 59 << 5 | 29},
      {1980, 1, 1, 0, 0, 0, 1 << 5 | 1, 0},
      {1975, 5, 5, 5, 5, 5, 1 << 5 | 1, 0},  // before DOS time: its first day
  };
  for (const Case& c : cases) {
    dir.Write("sub/T.LBN", "x");
    struct tm t {};
    t.tm_year = c.Year - 1900;
    t.tm_mon = c.Month - 1;
    t.tm_mday = c.Day;
    t.tm_hour = c.Hour;
    t.tm_min = c.Minute;
    t.tm_sec = c.Second;
    // Lets mktime work out whether summer time applies, so the fields are taken as local time on
    // the given day.
    t.tm_isdst = -1;
    struct timespec times[2] = {{mktime(&t), 0}, {mktime(&t), 0}};
    // Has to follow the write, which sets the file's time to now.
    ASSERT_EQ(utimensat(AT_FDCWD, dir.At("sub/T.LBN").c_str(), times, 0), 0);
    FindResult r;
    ASSERT_EQ(disk.FindFirst("C:\\SUB\\*.LBN", 0, &r), 0);
    EXPECT_EQ(r.Date, c.Date) << c.Year;
    EXPECT_EQ(r.Time, c.Time) << c.Year;
    EXPECT_EQ(r.Attribute, DosAttribute::Archive);
  }
}

// Runs in a child process, as an ordinary user: root reads every directory.
[[noreturn]] void SearchLockedDirectory(Disk& disk, const TempDir& dir, RecordingSink& sink) {
  // Done before the change of user, since the new user would not own the directory and could not
  // change its mode.
  chmod(dir.At("LOCKED").c_str(), 0);
  // The group goes first, because after setuid the process may no longer change it. Exit code 2
  // keeps a failed change apart from a failed check, which gives 1.
  if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) std::exit(2);
  FindResult r;
  int e = disk.FindFirst("C:\\LOCKED\\*.LBN", 0, &r);
  bool reported = sink.Calls.size() == 1 && sink.Calls[0].Drive == 'C' &&
                  sink.Calls[0].Code == CriticalCode::ReadFault;
  std::exit(e == DosError::AccessDenied && reported ? 0 : 1);
}

TEST_F(DiskTest, UnreadableDirectoryIsAReadFault) {
  dir.MakeDirectory("LOCKED");
  dir.Write("LOCKED/A.LBN", "x");
  // Lets the ordinary user pass through the root directory, so that only LOCKED itself stops the
  // search.
  ASSERT_EQ(chmod(dir.Path().c_str(), 0755), 0);
  // The child has its own copy of the sink, so the recorded call must be checked there and handed
  // back as the exit code.
  EXPECT_EXIT(SearchLockedDirectory(disk, dir, sink), ::testing::ExitedWithCode(0), "");
}

TEST_F(DiskTest, EmptyDirectoryHasNoFiles) {
  int status = -1;
  // Directories are asked for too, so the host's own "." and ".." entries would show here if they
  // were not left out.
  EXPECT_TRUE(Find("C:\\*.*", DosAttribute::Directory, &status).empty());
  EXPECT_EQ(status, DosError::NoMoreFiles);
  EXPECT_TRUE(sink.Calls.empty());
}

}  // namespace
}  // namespace vx
