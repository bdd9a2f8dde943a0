// What the station says when a download raises the alarm: the verdict of
// the excursion in which the first alarm was raised ("ALARM FRIDGE1: 30 min above 8.0 °C
// from 2026-03-31 23:19"), the figures for a mail's text, and the time of
// the alarm for the alarm command's environment.
#pragma once

#include <optional>
#include <string>

#include "documents/facts.h"

namespace vx {

class DataSet;

struct AlarmVerdict {
  std::string Subject;
  std::string Body;
  std::string AlarmTime;  // when the rule was met, stamped as the analysis says
};

// None when no channel raised the alarm.
std::optional<AlarmVerdict> VerdictOf(DataSet& data, const DataFacts& facts,
                                      const std::string& logger);

// "30 min", "2 h 05 min", "3 d 04 h 10 min": minutes, rounded up.
std::string ShortDuration(int64_t seconds);

}  // namespace vx
