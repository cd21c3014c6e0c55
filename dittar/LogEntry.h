#pragma once
// Dittar's QSO record: the field names the message macros and the own-station record use, and nothing
// else. Dittar keeps no log, so the one global entry stays empty and the "#LOG..." macros insert nothing;
// the options object's own-station record carries only the operator's callsign.

#include <QString>
#include <cstdint>

namespace Dittar {

class LogEntry {
public:
    QString x_qsodate, x_qsotime, x_callsign, x_frequency, x_rstin, x_rstout, x_prefix, x_country, x_power,
        x_mode, x_zone, x_qslvia, x_qslsent, x_qslrcvd, x_qth, x_name, x_notes, x_grid, x_iota;
    int32_t x_index = 0;
    QString x_county, x_state;
    QString sMyCallsign;

    // The entry the log macros read, created empty on first use.
    static LogEntry& Current();
};

}  // namespace Dittar
