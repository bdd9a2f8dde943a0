// File names: splitting paths, the 8.3 rules and their status codes, keep
// and clear, copies and the joined full path.
#include "names/file_name.h"

#include <gtest/gtest.h>

#include <string>

namespace vx {
namespace {

using namespace FileNameStatus;

// Tests FileName through its public calls, mostly from tables. Each table row runs on a fresh
// FileName already filled with a PRIOR.DAT path, so the expected parts show both what a call sets
// and what it leaves alone. ParsePath and SetParts have a table each, and ExpectParts compares the
// stored parts after every row, refused or not. The remaining tests cover the messages, the
// illegal set, an empty name, copies and the rebuilding of the full path.
struct Parts {
  char Drive;
  bool HasDirectory;
  std::string Directory, Name, Extension;
};

// Copies the texts into strings, so the result does not depend on the FileName's buffers
// afterwards.
Parts PartsOf(const FileName& f) {
  return {f.Drive(), f.HasDirectory(), f.Directory(), f.Name(), f.Extension()};
}

// Uses EXPECT rather than ASSERT, so one failing row reports every part that differs; the context
// tells which row it was.
void ExpectParts(const FileName& f, const Parts& want, const std::string& context) {
  Parts got = PartsOf(f);
  EXPECT_EQ(got.Drive, want.Drive) << context;
  EXPECT_EQ(got.HasDirectory, want.HasDirectory) << context;
  EXPECT_EQ(got.Directory, want.Directory) << context;
  EXPECT_EQ(got.Name, want.Name) << context;
  EXPECT_EQ(got.Extension, want.Extension) << context;
}

TEST(FileNameTest, MessagesAndIllegalSet) {
  const char* const want[] = {"Drive letter out of range",  "Drive specifier incorrect",
                              "Pathname too long",          "Directory names 8 letters only",
                              "File name - 8 letters only", "Extension - 3 letters only",
                              "Illegal character"};
  // The index c - DriveOutOfRange works only while the codes run from 340 to 346 without a gap and
  // want lists the messages in that order.
  for (int c = DriveOutOfRange; c <= IllegalCharacter; ++c)
    EXPECT_STREQ(FileNameMessage(c), want[c - DriveOutOfRange]) << c;
  EXPECT_STREQ(FileNameMessage(NoMemory), "Insufficient memory");
  EXPECT_STREQ(FileNameMessage(NoName), "No file name");
  // Spelled out here because IllegalCharactersInEveryPart loops over the constant itself and would
  // not notice a character missing from it.
  EXPECT_STREQ(IllegalCharacters, " *+=[]:;\",.?/");
}

TEST(FileNameTest, NewNameIsEmpty) {
  FileName f;
  ExpectParts(f, {0, false, "", "", ""}, "new");
  EXPECT_EQ(f.Error(), 0);
  // With no parts the joined path is an empty text, not null; null is kept for a lack of memory.
  EXPECT_STREQ(f.FullPath(), "");
}

// One row of the ParsePath table. Full is null in the rows that expect a refusal, and the joined
// path is then not compared.
struct ParseCase {
  const char* Path;
  int Status;
  Parts Want;        // the parts after the call, on a name that held PRIOR
  const char* Full;  // FullPath afterwards, when the call succeeded
};

TEST(FileNameTest, ParsePath) {
  // The name starts as B:\OLD\PRIOR.DAT, so the table also shows what a
  // refused path leaves behind.
  const Parts prior{'B', true, "\\OLD", "PRIOR", "DAT"};
  // 1 + 51 + 1 + 12 = 65 characters. The last name is exactly 12 long, so it passes the
  // DirectoryName test, which comes first, and only the total length is refused.
  const std::string dir65 = "\\" + std::string(51, 'D') + "\\ABCDEFGHIJKL";  // 65 long
  const std::string path65 = "A:" + dir65 + "\\X.Y";
  const ParseCase cases[] = {
      {"A:\\DATA\\LOG1.LBN", Done, {'A', true, "\\DATA", "LOG1", "LBN"}, "A:\\DATA\\LOG1.LBN"},
      {"A:\\LOG1.LBN", Done, {'A', true, "", "LOG1", "LBN"}, "A:\\LOG1.LBN"},
      {"log1.lbn", Done, {0, false, "", "LOG1", "LBN"}, "LOG1.LBN"},
      {"LOG1", Done, {0, false, "", "LOG1", ""}, "LOG1"},
      {"c:data\\x.y", Done, {'C', true, "DATA", "X", "Y"}, "C:DATA\\X.Y"},
      {"C:x", Done, {'C', false, "", "X", ""}, "C:X"},
      {"\\x", Done, {0, true, "", "X", ""}, "\\X"},
      {"C:\\A.B\\..\\x", Done, {'C', true, "\\A.B\\..", "X", ""}, "C:\\A.B\\..\\X"},
      {"x.", Done, {0, false, "", "X", ""}, "X"},
      {"\xe9t\xe9.lbn", Done, {0, false, "", "\xe9T\xe9", "LBN"}, "\xe9T\xe9.LBN"},
      {nullptr, NoName, prior, nullptr},
      {"", NoName, prior, nullptr},
      {"A:\\DATA\\", NoName, prior, nullptr},
      {"A:\\DATA\\.LBN", NoName, prior, nullptr},
      {"C:", NoName, prior, nullptr},
      {"AB:\\X", DriveSpecifier, prior, nullptr},
      {":X", DriveSpecifier, prior, nullptr},
      {"1:\\X", DriveOutOfRange, prior, nullptr},
      {"A\\\\X", IllegalCharacter, prior, nullptr},
      // Refusals after the drive: the drive is already replaced.
      {"A:\\D\\NINECHARS.X", NameTooLong, {'A', true, "\\OLD", "PRIOR", "DAT"}, nullptr},
      {"A:\\D\\X.ABCD", ExtensionTooLong, {'A', true, "\\OLD", "X", "DAT"}, nullptr},
      {"A:\\D\\A B.X", IllegalCharacter, {'A', true, "\\OLD", "PRIOR", "DAT"}, nullptr},
      {"A:\\D\\A*.X", IllegalCharacter, {'A', true, "\\OLD", "PRIOR", "DAT"}, nullptr},
      {"A:\\D\\A.B.X", IllegalCharacter, {'A', true, "\\OLD", "PRIOR", "DAT"}, nullptr},
      {"A:\\D\\A\tB.X", IllegalCharacter, {'A', true, "\\OLD", "PRIOR", "DAT"}, nullptr},
      // A refused directory is dropped, the other parts are already set.
      {"A:\\DATA\\\\SUB\\X.Y", IllegalCharacter, {'A', false, "", "X", "Y"}, nullptr},
      {"A:\\D*\\X.Y", IllegalCharacter, {'A', false, "", "X", "Y"}, nullptr},
      {"A:\\D.E\\F*G\\X.Y", IllegalCharacter, {'A', false, "", "X", "Y"}, nullptr},
      {"A:\\D.E\\F/G\\X.Y", IllegalCharacter, {'A', false, "", "X", "Y"}, nullptr},
      {"A:\\ABCDEFGHIJKLM\\X.Y", DirectoryName, {'A', false, "", "X", "Y"}, nullptr},
      {path65.c_str(), PathTooLong, {'A', false, "", "X", "Y"}, nullptr},
  };
  // A new FileName for each row keeps one row's leftovers, such as a replaced drive or a dropped
  // directory, out of the next.
  for (const ParseCase& c : cases) {
    std::string context = c.Path ? c.Path : "(null)";
    FileName f;
    // ASSERT, since the expected parts of the refused rows mean nothing unless the prior path was
    // stored.
    ASSERT_EQ(f.ParsePath("B:\\OLD\\PRIOR.DAT"), Done);
    EXPECT_EQ(f.ParsePath(c.Path), c.Status) << context;
    ExpectParts(f, c.Want, context);
    if (c.Full) {
      EXPECT_STREQ(f.FullPath(), c.Full) << context;
    }
  }
}

// One row of the SetParts table. For Directory, null and "" differ: null with Keep leaves \OLD,
// while "" replaces it with the root. For Name and Extension both mean "not given".
struct SetCase {
  char Drive;
  const char* Directory;
  const char* Name;
  const char* Extension;
  bool Keep;
  int Status;
  Parts Want;  // starting from C:\OLD\PRIOR.DAT
};

TEST(FileNameTest, SetParts) {
  const Parts prior{'C', true, "\\OLD", "PRIOR", "DAT"};
  // 1 + 50 + 1 + 12 = 64 characters, the longest directory accepted; dir65 has one more D and must
  // be refused.
  const std::string dir64 = "\\" + std::string(50, 'D') + "\\ABCDEFGHIJKL";
  const std::string dir65 = "\\" + std::string(51, 'D') + "\\ABCDEFGHIJKL";
  // 65 characters as given, but accepted, because the final backslash is dropped before the length
  // is tested. The stored directory is dir64.
  const std::string dir64Slash = dir64 + "\\";
  const SetCase cases[] = {
      {0, nullptr, nullptr, "txt", true, Done, {'C', true, "\\OLD", "PRIOR", "TXT"}},
      {0, nullptr, "", "", true, Done, prior},
      {0, nullptr, nullptr, nullptr, false, Done, {0, false, "", "", ""}},
      {0, nullptr, "", "", false, Done, {0, false, "", "", ""}},
      {'c', "", "untitled", "lbn", true, Done, {'C', true, "", "UNTITLED", "LBN"}},
      {'d', nullptr, "new", nullptr, false, Done, {'D', false, "", "NEW", ""}},
      {0, "\\DATA\\", nullptr, nullptr, true, Done, {'C', true, "\\DATA", "PRIOR", "DAT"}},
      {0, "\\", nullptr, nullptr, true, Done, {'C', true, "", "PRIOR", "DAT"}},
      {0, "..", nullptr, nullptr, true, Done, {'C', true, "..", "PRIOR", "DAT"}},
      {0,
       "\\abcdefgh.ijk",
       nullptr,
       nullptr,
       true,
       Done,
       {'C', true, "\\ABCDEFGH.IJK", "PRIOR", "DAT"}},
      {0, dir64.c_str(), nullptr, nullptr, true, Done, {'C', true, dir64, "PRIOR", "DAT"}},
      {0, dir64Slash.c_str(), nullptr, nullptr, true, Done, {'C', true, dir64, "PRIOR", "DAT"}},
      {0, dir65.c_str(), nullptr, nullptr, true, PathTooLong, {'C', false, "", "PRIOR", "DAT"}},
      {0,
       "\\ABCDEFGHIJKLM",
       nullptr,
       nullptr,
       true,
       DirectoryName,
       {'C', false, "", "PRIOR", "DAT"}},
      {0,
       "\\ABCDEFGHIJKLM\\",
       nullptr,
       nullptr,
       true,
       DirectoryName,
       {'C', false, "", "PRIOR", "DAT"}},
      {0,
       "DATA\\\\SUB",
       nullptr,
       nullptr,
       true,
       IllegalCharacter,
       {'C', false, "", "PRIOR", "DAT"}},
      {0, "\\\\", nullptr, nullptr, true, IllegalCharacter, {'C', false, "", "PRIOR", "DAT"}},
      {0, "\\A:B", nullptr, nullptr, true, IllegalCharacter, {'C', false, "", "PRIOR", "DAT"}},
      {'@', nullptr, "X", nullptr, true, DriveOutOfRange, prior},
      {'[', nullptr, "X", nullptr, true, DriveOutOfRange, prior},
      {'A', "\\NEW", "ABCDEFGHI", nullptr, true, NameTooLong, {'A', true, "\\OLD", "PRIOR", "DAT"}},
      {0,
       nullptr,
       "ABCDEFGH",
       "ABCD",
       true,
       ExtensionTooLong,
       {'C', true, "\\OLD", "ABCDEFGH", "DAT"}},
      // A backslash in a name or an extension would reach another directory.
      {0, nullptr, "..\\X", nullptr, true, IllegalCharacter, prior},
      {0, nullptr, "X", "\\X", true, IllegalCharacter, {'C', true, "\\OLD", "X", "DAT"}},
      {0, nullptr, "A\x7f", "\x01", true, IllegalCharacter, {'C', true, "\\OLD", "A\x7f", "DAT"}},
  };
  for (const SetCase& c : cases) {
    // A drive of 0 is shown as '0', since a zero character would otherwise end up inside the
    // message. Null texts are shown as "(null)" because adding a null pointer to a string is
    // undefined.
    std::string context = std::string("drive '") + (c.Drive ? c.Drive : '0') + "' dir " +
                          (c.Directory ? c.Directory : "(null)") + " name " +
                          (c.Name ? c.Name : "(null)") + " ext " +
                          (c.Extension ? c.Extension : "(null)") + (c.Keep ? " keep" : "");
    FileName f;
    ASSERT_EQ(f.ParsePath("C:\\OLD\\PRIOR.DAT"), Done);
    EXPECT_EQ(f.SetParts(c.Drive, c.Directory, c.Name, c.Extension, c.Keep), c.Status) << context;
    ExpectParts(f, c.Want, context);
  }
}

TEST(FileNameTest, IllegalCharactersInEveryPart) {
  for (const char* p = IllegalCharacters; *p; ++p) {
    // Two characters fit every part, so a refusal can only come from the character itself and not
    // from the length.
    const char text[] = {'A', *p, 0};
    FileName f;
    EXPECT_EQ(f.SetParts(0, nullptr, text, nullptr, true), IllegalCharacter) << text;
    EXPECT_EQ(f.SetParts(0, nullptr, nullptr, text, true), IllegalCharacter) << text;
    // The period is the one member of the set a directory may hold: "A." is stored as a directory,
    // while the same text is refused as a name and as an extension.
    EXPECT_EQ(f.SetParts(0, text, nullptr, nullptr, true), *p == '.' ? Done : IllegalCharacter)
        << text;
  }
}

TEST(FileNameTest, CopiesAreIndependent) {
  FileName original;
  ASSERT_EQ(original.ParsePath("C:\\DATA\\LOG1.LBN"), Done);
  FileName copy(original);
  // Keep is set, so only the extension of the copy changes; the original must still join to
  // LOG1.LBN.
  ASSERT_EQ(copy.SetParts(0, nullptr, nullptr, "wks", true), Done);
  EXPECT_STREQ(copy.FullPath(), "C:\\DATA\\LOG1.WKS");
  EXPECT_STREQ(original.FullPath(), "C:\\DATA\\LOG1.LBN");

  FileName assigned;
  assigned = copy;
  // Changes the source after the assignment. If assigned shared its directory with copy, its full
  // path would now show \OTHER.
  ASSERT_EQ(copy.SetParts(0, "\\OTHER", nullptr, nullptr, true), Done);
  EXPECT_STREQ(assigned.FullPath(), "C:\\DATA\\LOG1.WKS");
  EXPECT_EQ(assigned.Error(), 0);
}

TEST(FileNameTest, FullPathIsRebuiltEachTime) {
  FileName f;
  ASSERT_EQ(f.ParsePath("C:\\A\\LONGNAME.LBN"), Done);
  EXPECT_STREQ(f.FullPath(), "C:\\A\\LONGNAME.LBN");
  // Keep is clear, so drive 0 and the null extension remove those parts, while "" gives the root
  // directory. The new path is also much shorter than the one joined before, so any text left over
  // from the first FullPath would show.
  ASSERT_EQ(f.SetParts(0, "", "X", nullptr, false), Done);
  EXPECT_STREQ(f.FullPath(), "\\X");
}

}  // namespace
}  // namespace vx
