// The modem link's receive path (its lines, reports and answers) under arbitrary bytes in
// arbitrary chunks, between commands, in replies and in a PDU's wait; see modem_lines_feed.h
// for the input's form.
#include "gateway/fuzz/modem_lines_feed.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    gateway::fuzz::FeedModemBytes(data, size);
    return 0;
}
