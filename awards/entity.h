// The DXCC entity of a logged QSO as the award updates need it: the key of its callsign on
// its date, chosen by the operator when several entities share the prefix and the choice
// questions are on, and written back into the QSO's empty entity fields. Also the find of
// an entity by key in the loaded entity table, and the operator's own country.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "awards/logscan.h"
#include "common/qso_record.h"

namespace zol::awards {

// What the entity choices of one pass over the logbook share: the keys found go back into
// the QSOs in blocks, and the calls the library lacks run on down one "NOT in LIBRARY"
// list (16 lines, then it starts again at the top), so that the operator sees them all.
struct EntityPass {
  LogbookWriteBack writeBack;
  // The line of the list the last unknown call went to; 0 before the first.
  int notInLibraryLine = 0;
};

// The entity key (no "*", trimmed) of the QSO's callsign on its date, by the entity choice
// of the logbook (logbook/entitychoice.h); empty when the call is not in the library, which
// then lists it. With `ask` the operator may be asked among entities sharing the prefix; a
// cancelled question sets `cancelled`. For a logbook QSO (qsoNumber above 0) a key found
// fills the QSO's blank entity prefix and country, and the QSO is written back: into the
// pass's write-back in a pass over the logbook, else at once.
std::string chooseEntity(QsoRecord& qso, std::int32_t qsoNumber, bool ask, bool& cancelled,
                         EntityPass* pass = nullptr);
// The entity choice questions are on: "DXCC Skip" is "NO" and no award pane is open.
bool askEntityChoices();
// The box of the entities a prefix or country name could mean (logbook::DXCCPOSSIBLE),
// until a key is pressed.
void DXCCPOSSIBLE(const std::string& text);

// Position (1-based) of an entity key in the loaded entity table; 0 when absent. The key
// is compared as its first 8 characters, blank-padded.
std::int32_t findEntity(std::string_view key);

// The name of the operator's own DXCC entity (the country of [General] "Mycall"), trimmed;
// empty when it is not known.
std::string ownCountry();

}  // namespace zol::awards
