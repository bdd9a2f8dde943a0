// The chart of a data set as an SVG or PNG file.
#include <cairo.h>

#include "documents/cairo_canvas.h"
#include "documents/chart.h"
#include "documents/documents.h"
#include "documents/facts.h"
#include "platform/disk.h"

namespace vx {
namespace {

// Draws the chart of one or several data sets and writes it to an open DiskFile, as PNG through a
// cairo image surface or else as SVG text. Both entry points gather facts, count bands for a
// default height, lay out the chart and pass it to WriteChart. Layout comes before the first
// write, so a channel that is not logged fails with nothing written. PNG bytes stream through this
// callback, whose failure returns as a cairo status.
cairo_status_t ToDisk(void* closure, const unsigned char* data, unsigned int length) {
  return static_cast<DiskFile*>(closure)->Write(data, length) ? CAIRO_STATUS_SUCCESS
                                                              : CAIRO_STATUS_WRITE_ERROR;
}

Status WritePng(const ChartLayout& chart, DiskFile& out) {
  cairo_surface_t* surface = cairo_image_surface_create(
      CAIRO_FORMAT_RGB24, static_cast<int>(chart.Width), static_cast<int>(chart.Height));
  cairo_t* cr = cairo_create(surface);
  // A new image surface is all zero, which is black in RGB24.
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  CairoCanvas canvas(cr, 0, 0);
  DrawChart(chart, canvas);
  // Cairo errors stick to the context, so one check before it is destroyed covers all the drawing.
  cairo_status_t status = cairo_status(cr);
  cairo_destroy(cr);
  if (status == CAIRO_STATUS_SUCCESS)
    status = cairo_surface_write_to_png_stream(surface, ToDisk, &out);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) return Status::Failure(cairo_status_to_string(status));
  return Status::Done();
}

}  // namespace

namespace {

Status WriteChart(const ChartLayout& chart, PlotFormat format, DiskFile& out) {
  if (format == PlotFormat::Png) return WritePng(chart, out);
  std::string svg = ChartSvg(chart);
  if (out.Write(svg.data(), svg.size())) return Status::Done();
  return Status::Failure("cannot be written");
}

}  // namespace

Status WriteSourcesPlot(const std::vector<PlotSource>& sources, const PlotOptions& options,
                        DiskFile& out) {
  std::vector<DataFacts> facts;
  facts.reserve(sources.size());
  for (const PlotSource& s : sources) facts.push_back(GatherFacts(*s.Data, s.Settings));
  std::vector<ChartSource> chart;
  // Points into facts, which must not grow from here on.
  for (size_t i = 0; i < sources.size(); ++i) chart.push_back({&facts[i], sources[i].Name});
  size_t bands = SourceBands(chart, options.Overlay);
  // Height 0 picks the default: two bands give 86 + 364 = 450.
  int height = options.Height ? options.Height : static_cast<int>(86 + 182 * bands);
  return WriteChart(LayOutSources(chart, options.Overlay, options.Width, height), options.Format,
                    out);
}

Status WritePlot(DataSet& data, const PlotOptions& options, DiskFile& out,
                 const AnalysisSettings& settings) {
  DataFacts facts = GatherFacts(data, settings);
  std::vector<int> shown;
  for (int number : options.Channels) {
    // Numbers count from 1, Channel from 0; shown keeps positions in facts.Channels, repeats
    // included.
    size_t i = 0;
    while (i < facts.Channels.size() && facts.Channels[i].Channel != number - 1) ++i;
    if (i == facts.Channels.size())
      return Status::Failure("channel " + std::to_string(number) + " is not logged");
    shown.push_back(static_cast<int>(i));
  }
  size_t bands = shown.empty() ? facts.Channels.size() : shown.size();
  int height = options.Height ? options.Height : static_cast<int>(86 + 182 * bands);
  ChartLayout chart = LayOutChart(facts, shown, options.Width, height);
  return WriteChart(chart, options.Format, out);
}

}  // namespace vx
