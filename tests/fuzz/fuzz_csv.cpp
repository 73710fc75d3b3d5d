// The comma-table readers on arbitrary bytes.
#include <cstddef>
#include <cstdint>

#include "script/csv_readers.h"
#include "script/emotion_icon_table.h"
#include "script/layout_table.h"
#include "script/variable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Built on the first call and never freed, so every later input is parsed into tables that
    // earlier inputs have already been through.
    static CVariable* vars = new CVariable();
    static CEmotionIconTable* icons = new CEmotionIconTable();
    static BatchAnimRow batch[365];
    static NamePlateRow plates[100];
    static LayoutRect layout[79];
    const char* text = reinterpret_cast<const char*>(data);
    ParseVariableCsv(*vars, text, size);
    vars->Get("a");
    ParseEmotionIconCsv(*icons, text, size);
    icons->Find("smile");
    // The row limits passed here and below must equal the array sizes above; 365, 100 and 79 are
    // repeated by hand.
    ParseBatchAnimCsv(batch, 365, text, size);
    ParseNamePlateCsv(plates, 100, text, size);
    ParseLayoutCsv(layout, 79, text, size);
    return 0;
}
