// The readings table of the PDF report: three column blocks a page, each
// headed by its columns and beginning with the date, a row per record with
// its time, number and one value per logged channel. Readings beyond a
// limit are coloured (red above, blue below) and carry a sign beside the
// value (▲, ▼), so a grey print shows them too; a missing reading reads
// "missing", one beyond the sensor's range the end it passed ("> 150.0"). The excursions-only table
// keeps the records of excursions with one on either side, "…" standing for the records left out.
#pragma once

#include <vector>

namespace vx {

class DataSet;
class PageFlow;
struct DataFacts;

void ReadingsTable(PageFlow& flow, DataSet& data, const DataFacts& facts, bool excursionsOnly);

// Which records the excursions-only table shows: those in an excursion of
// any channel and the one before and after each.
std::vector<bool> ExcursionRecords(const DataFacts& facts);

}  // namespace vx
