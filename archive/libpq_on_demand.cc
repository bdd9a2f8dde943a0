// The libpq functions the PostgreSQL back end calls, as stand-ins that open
// libpq at the first call (see platform/library_on_demand.h): a tool run
// that opens no PostgreSQL archive never loads it. Without the library,
// PQconninfoParse fails with the loader's reason, so opening an archive
// says why, and the rest are never reached with an object of libpq's.
#include <libpq-fe.h>

#include <cstdlib>
#include <cstring>

#include "platform/library_on_demand.h"

namespace vx {
namespace {

const LibraryOnDemand& Libpq() {
  static const LibraryOnDemand library(VX_LIBPQ_SONAME);
  return library;
}

}  // namespace
}  // namespace vx

// Each stand-in finds its function once; a missing one gives the value
// libpq gives for a missing object.
#define VX_LIBPQ_CALL(name, fallback, ...) \
  VX_CALL_ON_DEMAND(vx::Libpq(), name, fallback, __VA_ARGS__)

// Hidden, so that they serve this program's own calls only: a library
// that brings the real one along (libxlsxwriter brings libcrypto into the
// documents program) goes on calling its own.
#pragma GCC visibility push(hidden)
extern "C" {

PQconninfoOption* PQconninfoParse(const char* conninfo, char** errmsg) {
  if (!vx::Libpq().Loaded()) {
    // In malloc's memory, as libpq's own message is, for PQfreemem.
    if (errmsg) *errmsg = ::strdup(vx::Libpq().Error().c_str());
    return nullptr;
  }
  VX_LIBPQ_CALL(PQconninfoParse, nullptr, conninfo, errmsg);
}

void PQconninfoFree(PQconninfoOption* options) {
  VX_LIBPQ_CALL(PQconninfoFree, , options);
}

void PQfreemem(void* ptr) {
  if (!vx::Libpq().Loaded()) return std::free(ptr);  // PQconninfoParse's message
  VX_LIBPQ_CALL(PQfreemem, , ptr);
}

PGconn* PQconnectdbParams(const char* const* keywords, const char* const* values,
                          int expand_dbname) {
  VX_LIBPQ_CALL(PQconnectdbParams, nullptr, keywords, values, expand_dbname);
}

ConnStatusType PQstatus(const PGconn* conn) {
  VX_LIBPQ_CALL(PQstatus, CONNECTION_BAD, conn);
}

PGTransactionStatusType PQtransactionStatus(const PGconn* conn) {
  VX_LIBPQ_CALL(PQtransactionStatus, PQTRANS_UNKNOWN, conn);
}

char* PQerrorMessage(const PGconn* conn) {
  VX_LIBPQ_CALL(PQerrorMessage, const_cast<char*>(""), conn);
}

PQnoticeProcessor PQsetNoticeProcessor(PGconn* conn, PQnoticeProcessor proc, void* arg) {
  VX_LIBPQ_CALL(PQsetNoticeProcessor, nullptr, conn, proc, arg);
}

void PQfinish(PGconn* conn) {
  VX_LIBPQ_CALL(PQfinish, , conn);
}

PGresult* PQexec(PGconn* conn, const char* query) {
  VX_LIBPQ_CALL(PQexec, nullptr, conn, query);
}

PGresult* PQexecParams(PGconn* conn, const char* command, int nParams, const Oid* paramTypes,
                       const char* const* paramValues, const int* paramLengths,
                       const int* paramFormats, int resultFormat) {
  VX_LIBPQ_CALL(PQexecParams, nullptr, conn, command, nParams, paramTypes, paramValues,
                paramLengths, paramFormats, resultFormat);
}

PGresult* PQgetResult(PGconn* conn) {
  VX_LIBPQ_CALL(PQgetResult, nullptr, conn);
}

int PQputCopyData(PGconn* conn, const char* buffer, int nbytes) {
  VX_LIBPQ_CALL(PQputCopyData, -1, conn, buffer, nbytes);
}

int PQputCopyEnd(PGconn* conn, const char* errormsg) {
  VX_LIBPQ_CALL(PQputCopyEnd, -1, conn, errormsg);
}

ExecStatusType PQresultStatus(const PGresult* res) {
  VX_LIBPQ_CALL(PQresultStatus, PGRES_FATAL_ERROR, res);
}

char* PQresultErrorMessage(const PGresult* res) {
  VX_LIBPQ_CALL(PQresultErrorMessage, const_cast<char*>(""), res);
}

char* PQcmdTuples(PGresult* res) {
  VX_LIBPQ_CALL(PQcmdTuples, const_cast<char*>(""), res);
}

int PQntuples(const PGresult* res) {
  VX_LIBPQ_CALL(PQntuples, 0, res);
}

char* PQgetvalue(const PGresult* res, int tup_num, int field_num) {
  VX_LIBPQ_CALL(PQgetvalue, nullptr, res, tup_num, field_num);
}

int PQgetlength(const PGresult* res, int tup_num, int field_num) {
  VX_LIBPQ_CALL(PQgetlength, 0, res, tup_num, field_num);
}

int PQgetisnull(const PGresult* res, int tup_num, int field_num) {
  VX_LIBPQ_CALL(PQgetisnull, 1, res, tup_num, field_num);
}

unsigned char* PQunescapeBytea(const unsigned char* strtext, size_t* retbuflen) {
  VX_LIBPQ_CALL(PQunescapeBytea, nullptr, strtext, retbuflen);
}

void PQclear(PGresult* res) {
  VX_LIBPQ_CALL(PQclear, , res);
}

}  // extern "C"
#pragma GCC visibility pop
