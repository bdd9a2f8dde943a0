// Names between code page 437 and the host's UTF-8: the mapping both ways,
// and the disk listing, opening and creating files by such names.
#include "platform/host_name.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/disk.h"
#include "testkit/temp_dir.h"

namespace vx {
namespace {

TEST(HostName, CodePage437AndUtf8BothWays) {
  struct Case {
    std::string Dos, Host;
  } cases[] = {
      {"DATA.LBN", "DATA.LBN"},
      {"\x81\x82.LBN", "\xC3\xBC\xC3\xA9.LBN"},                  // üé
      {"\x81N\x8B", "\xC3\xBCN\xC3\xAF"},                        // üNï
      {"\x9C\xE1\xEA\xF8", "\xC2\xA3\xC3\x9F\xCE\xA9\xC2\xB0"},  // £ß Ω °
      {"\xC9\xCD", "\xE2\x95\x94\xE2\x95\x90"},                  // box drawing
      {"\xFF", "\xC2\xA0"},                                      // no-break space
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HostNameFromDos(c.Dos), c.Host);
    std::string dos;
    EXPECT_TRUE(DosNameFromHost(c.Host, &dos)) << c.Host;
    EXPECT_EQ(dos, c.Dos) << c.Host;
  }
}

TEST(HostName, HostNamesWithoutADosSpelling) {
  const char* names[] = {
      "\xE6\x97\xA5.LBN",      // a character code page 437 lacks
      "\xE2\x84\xA6.LBN",      // the ohm sign: code page 437 has the omega only
      "\xE2\x98\xBA.LBN",      // a glyph of a control code
      "\xE2\x8C\x82.LBN",      // the house of 0x7F
      "\xFC.LBN",              // Latin-1, not UTF-8
      "\xC3\xBC\xC3.LBN",      // cut short
      "\xC0\xAF.LBN",          // overlong
      "\xED\xA0\x80.LBN",      // a surrogate
      "\xF4\x90\x80\x80.LBN",  // beyond U+10FFFF
  };
  for (const char* name : names) {
    std::string dos = "unchanged";
    EXPECT_FALSE(DosNameFromHost(name, &dos)) << name;
    EXPECT_EQ(dos, "unchanged");
  }
}

TEST(HostName, DiskListsOpensAndCreatesUtf8Names) {
  TempDir dir;
  HostDisk disk(dir.Path());
  dir.Write("\xC3\xBCn\xC3\xAF.lbn", "data");  // ünï.lbn
  dir.Write("\xE6\x97\xA5.lbn", "unlisted");   // no DOS spelling
  dir.Write(
      "\xFC"
      "x.lbn",
      "unlisted");                 // not UTF-8
  dir.MakeDirectory("\xC3\x85r");  // År
  dir.Write("\xC3\x85r/IN.TXT", "inside");

  std::vector<std::string> names;
  FindResult r;
  for (int e = disk.FindFirst("C:\\*.*", DosAttribute::Directory, &r); e == 0;
       e = disk.FindNext(&r))
    names.push_back(r.Name);
  EXPECT_EQ(names, (std::vector<std::string>{"\x81N\x8B.LBN", "\x8FR"}));

  std::unique_ptr<DiskFile> in = disk.Open("C:\\\x81n\x8B.LBN").Value;
  ASSERT_TRUE(in);
  char buffer[8] = {};
  EXPECT_EQ(in->Read(buffer, sizeof buffer), 4);
  EXPECT_STREQ(buffer, "data");
  EXPECT_TRUE(disk.Open("C:\\\x8Fr\\IN.TXT").Value);
  EXPECT_EQ(disk.FindFirst("C:\\\x8FR\\*.*", 0, &r), 0);
  EXPECT_STREQ(r.Name, "IN.TXT");

  std::unique_ptr<DiskFile> out = disk.Create("C:\\\x81\x82.LBN").Value;
  ASSERT_TRUE(out);
  ASSERT_TRUE(out->Write("new", 3) && out->Commit());
  EXPECT_EQ(dir.Read("\xC3\xBC\xC3\xA9.LBN"), "new");
}

}  // namespace
}  // namespace vx
