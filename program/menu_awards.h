// The Awards menu of the menu bar: commands 2001 to 2008 open the award menus.
#pragma once

#include <cstdint>

namespace zol::program {

// Runs the award menu of an Awards menu command (2001 DXCC, 2002 WAS, 2003 WAZ, 2004 VUCC,
// 2005 counties, 2006 Ten-Ten, 2007 IOTA, 2008 WPX) with the menu bar erased and the
// screen to be drawn anew afterwards; the display choices of DXCC, WAS, WAZ and VUCC are
// then written to [Awards] of WIN-ZOL.INI. False for any other command.
bool AWARDSMENUCOMMAND(std::int32_t id);

}  // namespace zol::program
