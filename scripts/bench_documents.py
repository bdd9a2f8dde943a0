#!/usr/bin/env python3
"""Times the documents of the largest data file (65535 records of four
channels, limits on the first) beside peers doing the same work, and prints
medians with their spread and the ratios of each round:

  pdf   `vantrex-tool report` (the readings table in three blocks a page)
        against a minimal cairo program (C, built here with pkg-config)
        drawing the same lines of text on the same pages in the same font:
        the report's text as pdftotext gives it, page by page (the peer
        draws no chart curve, rule or box: the report without its table,
        timed beside, shows what the pages before the table cost);
  xlsx  `vantrex-tool export --format xlsx` against python3-xlsxwriter in
        constant-memory mode writing the same Readings cells (record, time
        cell, four number cells with their formats);
  lo    LibreOffice's headless conversion of that workbook to PDF against
        the same workbook with its charts taken out.

Each round runs every job and its peer in turn, so drift in the machine's
speed falls on both alike; the ratio is the median of each round's ratio.

usage: scripts/bench_documents.py [--tool PATH] [--rounds N] [--no-office]
       (the tool defaults to build/test/tools/vantrex-tool, 5 rounds)"""
import argparse
import os
import re
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile
import time
import zipfile

RECORDS = 65535

PEER_C = r"""
#include <cairo-pdf.h>
#include <stdio.h>
#include <string.h>
/* argv: text (pages split by form feeds), output, width, height, size, pitch.
   Each line is drawn at once, a value marked with a triangle (UTF-8 e2 96
   b2 or bc) left blank in it and drawn over it in its colour, as the
   report draws a reading beyond a limit. */
static void show(cairo_t* cr, double x, double y, const char* text, double size) {
  cairo_select_font_face(cr, "DejaVu Sans Mono", CAIRO_FONT_SLANT_NORMAL,
                         CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
  cairo_move_to(cr, x, y);
  cairo_show_text(cr, text);
}
int main(int argc, char** argv) {
  if (argc != 7) return 2;
  FILE* in = fopen(argv[1], "r");
  double w, h, size, pitch;
  sscanf(argv[3], "%lf", &w); sscanf(argv[4], "%lf", &h);
  sscanf(argv[5], "%lf", &size); sscanf(argv[6], "%lf", &pitch);
  cairo_surface_t* s = cairo_pdf_surface_create(argv[2], w, h);
  cairo_t* cr = cairo_create(s);
  char line[4096];
  double y = 40 + size;
  while (fgets(line, sizeof line, in)) {
    char* text = line;
    while (*text == '\f') { cairo_show_page(cr); y = 40 + size; ++text; }
    text[strcspn(text, "\n")] = 0;
    struct { int column; char text[32]; char up; } marks[8];
    int n = 0, column = 0;
    for (char* p = text; *p; ++p) {
      if ((unsigned char)p[0] == 0xe2 && (unsigned char)p[1] == 0x96 &&
          ((unsigned char)p[2] == 0xb2 || (unsigned char)p[2] == 0xbc)) {
        char* start = p;
        while (start > text && start[-1] != ' ') --start;
        int length = (int)(p - start) + 3;
        if (n < 8 && length < 32) {
          marks[n].column = column - (int)(p - start);
          memcpy(marks[n].text, start, (size_t)length);
          marks[n].text[length] = 0;
          marks[n++].up = (unsigned char)p[2] == 0xb2;
        }
        memset(start, ' ', (size_t)(p - start) + 3);
        p += 2;
      }
      if (((unsigned char)*p & 0xc0) != 0x80) ++column;
    }
    cairo_set_source_rgb(cr, 0, 0, 0);
    show(cr, 40, y, text, size);
    for (int i = 0; i < n; ++i) {
      cairo_set_source_rgb(cr, marks[i].up ? 0.78 : 0.08, 0.06, marks[i].up ? 0.06 : 0.8);
      show(cr, 40 + marks[i].column * size * 0.602, y, marks[i].text, size);
    }
    y += pitch;
  }
  cairo_show_page(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(s);
  fclose(in);
  return 0;
}
"""

XLSX_PEER = r"""
import sys, xlsxwriter
out, records = sys.argv[1], int(sys.argv[2])
wb = xlsxwriter.Workbook(out, {"constant_memory": True})
ws = wb.add_worksheet("Readings")
bold = wb.add_format({"bold": True})
when = wb.add_format({"num_format": "yyyy-mm-dd hh:mm:ss"})
fmts = [wb.add_format({"num_format": f}) for f in ("0.0", "0", "0", "0.00")]
ws.write_row(0, 0, ["Record", "Time", "Channel 1", "Channel 2", "Channel 3", "Channel 4"], bold)
for r in range(records):
    ws.write_number(r + 1, 0, r + 1)
    ws.write_number(r + 1, 1, 33393.5 + r * 10 / 86400, when)
    ws.write_number(r + 1, 2, (200 + r % 300) / 10, fmts[0])
    ws.write_number(r + 1, 3, (500 + r % 400) / 10, fmts[1])
    ws.write_number(r + 1, 4, (r % 2000) - 1000, fmts[2])
    ws.write_number(r + 1, 5, (r % 1001) / 10, fmts[3])
wb.close()
"""


def data_file(path):
    body = bytearray([1, 4, 5, 0xFB]) + struct.pack(">hhhh", 0, 100, 0, 1000) + b"k\xea"
    body += struct.pack(">hBB3x6B2x", 10, 1, 0, 91, 5, 4, 12, 0, 0)
    words = []
    for r in range(RECORDS):
        words += [200 + r % 300, 500 + r % 400, (r % 2000) - 1000, r % 1001]
    body += struct.pack(">%dH" % len(words), *[w & 0xFFFF for w in words]) + b"\xd0\xd0"
    with open(path, "wb") as f:
        f.write(body)


def timed(args, **kw):
    start = time.perf_counter()
    subprocess.run(args, check=True, capture_output=True, **kw)
    return time.perf_counter() - start


def without_charts(src, dst):
    """The workbook with the Summary sheet's drawing (its charts) taken out."""
    with zipfile.ZipFile(src) as a, zipfile.ZipFile(dst, "w", zipfile.ZIP_DEFLATED) as b:
        for item in a.infolist():
            body = a.read(item.filename)
            if item.filename.startswith("xl/worksheets/sheet"):
                body = re.sub(rb"<drawing [^>]*/>", b"", body)
            b.writestr(item, body)


def report(name, ours, peer, label):
    ratios = [a / b for a, b in zip(ours, peer)]
    def spread(t):
        return f"median {statistics.median(t):.3f} s (min {min(t):.3f}, max {max(t):.3f})"
    print(f"{name:5s} ours {spread(ours)}")
    print(f"{'':5s} {label} {spread(peer)}")
    print(f"{'':5s} ratio median {statistics.median(ratios):.3f} "
          f"(min {min(ratios):.3f}, max {max(ratios):.3f}) over {len(ours)} rounds")


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--tool", default="build/test/tools/vantrex-tool")
    p.add_argument("--rounds", type=int, default=5)
    p.add_argument("--no-office", action="store_true")
    a = p.parse_args()
    env = dict(os.environ, SOURCE_DATE_EPOCH="1700000000", TZ="UTC")
    python = shutil.which("python3", path="/usr/bin") or sys.executable
    with tempfile.TemporaryDirectory() as d:
        src = os.path.join(d, "BIG.LBN")
        data_file(src)
        pdf, xlsx = os.path.join(d, "big.pdf"), os.path.join(d, "big.xlsx")
        report_args = [a.tool, "report", src, "--limits", "1:22:48", "-o", pdf]
        subprocess.run(report_args, check=True, env=env)
        pages = int(re.search(r"Pages:\s+(\d+)", subprocess.run(
            ["pdfinfo", pdf], capture_output=True, text=True, check=True).stdout).group(1))
        print(f"pdf   {RECORDS} records x 4 channels: {pages} pages, "
              f"{os.path.getsize(pdf)} bytes")
        text = os.path.join(d, "pages.txt")
        subprocess.run(["pdftotext", "-layout", pdf, text], check=True)
        peer = os.path.join(d, "peer")
        with open(peer + ".c", "w") as f:
            f.write(PEER_C)
        flags = subprocess.run(["pkg-config", "--cflags", "--libs", "cairo", "cairo-pdf"],
                               capture_output=True, text=True, check=True).stdout.split()
        subprocess.run(["cc", "-O2", peer + ".c", "-o", peer, *flags], check=True)
        ours, theirs, head = [], [], []
        for _ in range(a.rounds):
            head.append(timed(report_args + ["--no-table"], env=env))
            ours.append(timed(report_args, env=env))
            theirs.append(timed([peer, text, os.path.join(d, "peer.pdf"), "595.276", "841.89",
                                 "5.49", "7.68"]))  # the table's size and pitch for four channels
        report("pdf", ours, theirs, "cairo")
        print(f"{'':5s} ours without the table median {statistics.median(head):.3f} s "
              f"(min {min(head):.3f}, max {max(head):.3f})")

        xlsx_args = [a.tool, "export", "--format", "xlsx", src, "--limits", "1:22:48", "-o", xlsx]
        with open(os.path.join(d, "peer.py"), "w") as f:
            f.write(XLSX_PEER)
        ours, theirs = [], []
        for _ in range(a.rounds):
            ours.append(timed(xlsx_args, env=env))
            theirs.append(timed([python, os.path.join(d, "peer.py"), os.path.join(d, "peer.xlsx"),
                                 str(RECORDS)]))
        report("xlsx", ours, theirs, "python3-xlsxwriter")

        if a.no_office or not shutil.which("soffice"):
            return
        bare = os.path.join(d, "bare.xlsx")
        without_charts(xlsx, bare)
        profile = "-env:UserInstallation=file://" + os.path.join(d, "profile")
        office = ["soffice", profile, "--headless", "--convert-to", "pdf", "--outdir",
                  os.path.join(d, "lo")]
        subprocess.run(office + [bare], check=True, capture_output=True)  # the profile, once
        ours, theirs = [], []
        for _ in range(a.rounds):
            ours.append(timed(office + [xlsx]))
            theirs.append(timed(office + [bare]))
        report("lo", ours, theirs, "without charts")


if __name__ == "__main__":
    main()
