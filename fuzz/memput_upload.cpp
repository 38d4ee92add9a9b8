// Arbitrary uploads as MEMPUT collects them from the network, in pieces of
// the sizes the input's first bytes choose: the collection never holds more
// than its cap, a complete one ends in the part's end tag with nothing after
// it, and the document check that guards the store never crashes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "TemporaryStoreFolder.h"
#include "memories/PresetMgr.h"
#include "remotectrl/MemoryUpload.h"

using fuzzstore::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    fuzzstore::UseTemporaryStoreFolder();
    const bool bCtrl = data[0] & 1;
    const size_t piece = static_cast<size_t>(data[1] % 64) + 1;
    const size_t cap = static_cast<size_t>(data[0] >> 1) * 16 + 16;
    data += 2;
    size -= 2;
    MemoryUpload upload(bCtrl, cap);
    for (size_t at = 0; at < size && upload.GetState() == MemoryUpload::State::Collecting; at += piece)
        upload.Feed(reinterpret_cast<const char*>(data) + at, size - at < piece ? size - at : piece);
    const std::string& text = upload.Document();
    Check(text.size() <= cap);
    const std::string tag = bCtrl ? "</CtrlMEM>" : "</Frame>";
    if (upload.GetState() == MemoryUpload::State::Complete)
    {
        Check(text.size() >= tag.size() && text.compare(text.size() - tag.size(), tag.size(), tag) == 0);
        Check(text.find(tag) == text.size() - tag.size());
        IsMemoryPartDocument(text, bCtrl);
    }
    else
    {
        Check(text.find(tag) == std::string::npos);
    }
    return 0;
}
