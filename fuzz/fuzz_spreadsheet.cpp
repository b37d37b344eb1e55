// The spreadsheet XML the locale table and the credits are kept in, read by the reader itself and by
// both of its users.

#include "FuzzKit.h"
#include "text/CreditsMan.h"
#include "text/LocaleTable.h"
#include "text/SpreadsheetReader.h"

using namespace Engine;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::SilencePanics();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* iData, size_t iSize)
{
    CSpreadsheetReader reader;
    std::unique_ptr<CMemoryStream> stream = Fuzz::ToStream(iData, iSize);
    if (!reader.Read(stream.get()) && !reader.GetRows().empty())
        __builtin_trap();

    CLocaleTable table;
    stream = Fuzz::ToStream(iData, iSize);
    table.Load(stream.get());
    for (const CSpreadsheetReader::CRow& row : reader.GetRows())
        if (!row.empty())
            table.GetText(row[0].text);

    CCreditsMan credits;
    stream = Fuzz::ToStream(iData, iSize);
    credits.Load(stream.get());
    return 0;
}
