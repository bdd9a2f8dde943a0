// The fault-injecting disk over the host disk: unarmed it changes nothing;
// each fault fails the call the host would fail, with the host's codes and
// critical errors, and leaves the files on the host as a real fault would.
#include "platform/fault_disk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "testkit/recording_sink.h"
#include "testkit/temp_dir.h"

namespace vx {
namespace {

using Call = testing::CriticalCall;
using testing::RecordingSink;

class FaultDiskTest : public ::testing::Test {
 protected:
  FaultDiskTest() { disk.SetCriticalErrorSink(&sink); }

  // Writes the bytes in chunks of 10 and commits: false when any step failed.
  bool WriteAll(Disk& on, const std::string& dosPath, const std::string& bytes) {
    std::unique_ptr<DiskFile> file = on.Create(dosPath).Value;
    if (!file) return false;
    bool wrote = true;
    for (size_t at = 0; at < bytes.size(); at += 10)
      wrote = file->Write(bytes.data() + at, std::min<size_t>(10, bytes.size() - at)) && wrote;
    return file->Commit() && wrote;
  }
  std::vector<std::string> Find(const std::string& pattern, int* status) {
    std::vector<std::string> names;
    FindResult r;
    for (*status = disk.FindFirst(pattern, DosAttribute::Directory, &r); *status == 0;
         *status = disk.FindNext(&r))
      names.push_back(r.Name);
    return names;
  }

  TempDir dir;
  HostDisk host{dir.Path()};
  FaultDisk disk{host};
  RecordingSink sink;
};

TEST_F(FaultDiskTest, UnarmedItIsTheDiskItWraps) {
  dir.MakeDirectory("SUB");
  dir.Write("SUB/A.LBN", "readings");
  EXPECT_EQ(disk.CurrentDirectory(), "C:\\");
  ASSERT_TRUE(WriteAll(disk, "C:\\SUB\\B.LBN", std::string(95, 'b')));
  EXPECT_EQ(dir.Read("SUB/B.LBN"), std::string(95, 'b'));
  std::unique_ptr<DiskFile> file = disk.Open("SUB\\A.LBN").Value;
  ASSERT_NE(file, nullptr);
  char buffer[16];
  EXPECT_EQ(file->Read(buffer, sizeof buffer), 8);
  EXPECT_TRUE(file->Commit());
  int status;
  EXPECT_EQ(Find("C:\\SUB\\*.*", &status), (std::vector<std::string>{"A.LBN", "B.LBN"}));
  EXPECT_EQ(disk.Delete("C:\\SUB\\B.LBN"), 0);
  EXPECT_EQ(disk.GetAttributes("C:\\SUB\\B.LBN"), DosError::FileNotFound);
  // The sink reaches the wrapped disk's own critical errors.
  EXPECT_EQ(disk.GetAttributes("B:\\X.LBN"), DosError::NotReady);
  EXPECT_EQ(sink.Calls.size(), 1u);
}

// A full disk: the n-th write fails, and every later one of that file; the
// old file stays, nothing is left beside it, and no critical error is
// raised, as the host disk does when the file system is full.
TEST_F(FaultDiskTest, FailedWriteLeavesTheExistingFile) {
  for (int n : {1, 2, 5}) {
    SCOPED_TRACE(n);
    dir.Write("KEEP.LBN", "precious");
    disk.FailWrite(n);
    EXPECT_FALSE(WriteAll(disk, "C:\\KEEP.LBN", std::string(100, 'x')));
    EXPECT_EQ(dir.Read("KEEP.LBN"), "precious");
    EXPECT_EQ(dir.List(), std::vector<std::string>{"KEEP.LBN"});
    EXPECT_TRUE(sink.Calls.empty());
    // The fault has fired: the next file is written whole.
    ASSERT_TRUE(WriteAll(disk, "C:\\KEEP.LBN", "new"));
    EXPECT_EQ(dir.Read("KEEP.LBN"), "new");
  }
}

TEST_F(FaultDiskTest, FailedCommitReplacesNothing) {
  dir.Write("KEEP.LBN", "precious");
  disk.FailCommit();
  EXPECT_FALSE(WriteAll(disk, "C:\\KEEP.LBN", "new"));
  EXPECT_EQ(dir.List(), std::vector<std::string>{"KEEP.LBN"});
  EXPECT_EQ(dir.Read("KEEP.LBN"), "precious");
  // Reading a file commits nothing, so it does not take the fault.
  disk.FailCommit();
  EXPECT_TRUE(disk.Open("C:\\KEEP.LBN").Value->Commit());
  EXPECT_FALSE(WriteAll(disk, "C:\\KEEP.LBN", "new"));
  EXPECT_TRUE(WriteAll(disk, "C:\\KEEP.LBN", "new"));
  EXPECT_EQ(dir.Read("KEEP.LBN"), "new");
  EXPECT_TRUE(sink.Calls.empty());
}

// A device I/O error while reading: the read fault of drive C:'s data area,
// then -1 for that read and every later one of the file.
TEST_F(FaultDiskTest, FailedReadIsAReadFault) {
  dir.Write("A.LBN", std::string(30, 'a'));
  disk.FailRead(2);
  std::unique_ptr<DiskFile> file = disk.Open("C:\\A.LBN").Value;
  ASSERT_NE(file, nullptr);
  char buffer[10];
  EXPECT_EQ(file->Read(buffer, sizeof buffer), 10);
  EXPECT_TRUE(sink.Calls.empty());
  EXPECT_EQ(file->Read(buffer, sizeof buffer), -1);
  EXPECT_EQ(file->Read(buffer, sizeof buffer), -1);
  EXPECT_EQ(sink.Calls, (std::vector<Call>{{'C', DiskErrorInfo('C', false, DiskArea::Data),
                                            CriticalCode::ReadFault}}));
  EXPECT_EQ(sink.Calls[0].Info, 0x2E02);  // fail and ignore allowed, data area, read, drive C:
}

// Searching the directory, or one below it, is a read fault and "access
// denied"; any other call below it is "access denied" alone, as the host
// disk answers for a folder whose permissions keep the program out.
TEST_F(FaultDiskTest, UnreadableDirectory) {
  dir.MakeDirectory("LOCKED");
  dir.MakeDirectory("LOCKED/SUB");
  dir.Write("LOCKED/A.LBN", "x");
  dir.MakeDirectory("OTHER");
  dir.Write("OTHER/B.LBN", "x");
  disk.MakeUnreadable("C:\\locked");
  const Call readFault = {'C', DiskErrorInfo('C', false, DiskArea::Directory),
                          CriticalCode::ReadFault};
  for (const char* pattern :
       {"C:\\LOCKED\\*.LBN", "\\Locked\\SUB\\*.*", "LOCKED\\*.*", "C:\\OTHER\\..\\LOCKED\\*.*"}) {
    SCOPED_TRACE(pattern);
    sink.Calls.clear();
    int status;
    EXPECT_TRUE(Find(pattern, &status).empty());
    EXPECT_EQ(status, DosError::AccessDenied);
    EXPECT_EQ(sink.Calls, std::vector<Call>{readFault});
  }
  sink.Calls.clear();
  OpenedFile opened = disk.Open("C:\\LOCKED\\A.LBN");
  EXPECT_EQ(opened.Value, nullptr);
  EXPECT_EQ(opened.Error.DosError(), DosError::AccessDenied);
  OpenedFile created = disk.Create("C:\\LOCKED\\SUB\\N.LBN");
  EXPECT_EQ(created.Value, nullptr);
  EXPECT_EQ(created.Error.DosError(), DosError::AccessDenied);
  EXPECT_EQ(disk.Delete("C:\\LOCKED\\A.LBN"), DosError::AccessDenied);
  EXPECT_EQ(disk.GetAttributes("C:\\LOCKED\\A.LBN"), DosError::AccessDenied);
  EXPECT_TRUE(sink.Calls.empty());
  // The directory itself is seen from its parent, and others are readable.
  EXPECT_EQ(disk.GetAttributes("C:\\LOCKED"), 0);
  int status;
  EXPECT_EQ(Find("C:\\*.*", &status), (std::vector<std::string>{"LOCKED", "OTHER"}));
  EXPECT_EQ(Find("C:\\OTHER\\*.*", &status), std::vector<std::string>{"B.LBN"});

  disk.Clear();
  EXPECT_EQ(Find("C:\\LOCKED\\*.*", &status), (std::vector<std::string>{"A.LBN", "SUB"}));
  EXPECT_TRUE(dir.Exists("LOCKED/A.LBN"));
}

// Drive C: made not ready answers every call as the host disk answers for
// a drive it does not have.
TEST_F(FaultDiskTest, DriveNotReadyAsTheHostRaisesIt) {
  dir.Write("A.LBN", "x");
  using Operation = int (*)(Disk&, const std::string&);
  const Operation operations[] = {
      [](Disk& d, const std::string& p) { return d.Open(p + "A.LBN").Error.DosError(); },
      [](Disk& d, const std::string& p) { return d.Create(p + "N.LBN").Error.DosError(); },
      [](Disk& d, const std::string& p) { return d.GetAttributes(p + "A.LBN"); },
      [](Disk& d, const std::string& p) { return d.Delete(p + "A.LBN"); },
      [](Disk& d, const std::string& p) {
        FindResult r;
        return d.FindFirst(p + "*.*", 0, &r);
      },
  };
  RecordingSink hostSink;
  host.SetCriticalErrorSink(&hostSink);
  disk.MakeNotReady('c');
  for (Operation run : operations) {
    hostSink.Calls.clear();
    sink.Calls.clear();
    int hostError = run(host, "B:\\");
    EXPECT_EQ(run(disk, "C:\\"), hostError);
    EXPECT_EQ(run(disk, "\\"), hostError);  // the current drive
    ASSERT_EQ(hostSink.Calls.size(), 1u);
    const Call& b = hostSink.Calls[0];
    Call c = {'C', static_cast<uint16_t>((b.Info & 0xFF00) | 2), b.Code};
    EXPECT_EQ(sink.Calls, (std::vector<Call>{c, c}));
  }
  EXPECT_TRUE(dir.Exists("A.LBN"));
  EXPECT_FALSE(dir.Exists("N.LBN"));

  disk.Clear();
  EXPECT_NE(disk.Open("C:\\A.LBN").Value, nullptr);
}

// A search that failed ends the last one: FindNext has nothing more.
TEST_F(FaultDiskTest, RefusedSearchEndsTheEarlierOne) {
  dir.Write("A.LBN", "x");
  dir.Write("B.LBN", "x");
  FindResult r;
  ASSERT_EQ(disk.FindFirst("C:\\*.LBN", 0, &r), 0);
  disk.MakeNotReady('C');
  EXPECT_EQ(disk.FindFirst("C:\\*.LBN", 0, &r), DosError::NotReady);
  EXPECT_EQ(disk.FindNext(&r), DosError::NoMoreFiles);
}

}  // namespace
}  // namespace vx
