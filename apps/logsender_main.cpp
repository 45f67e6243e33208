// LogSender: signs ADIF files with TQSL and submits them to LoTW, downloads LoTW
// reports, and uploads ADIF files to ClubLog and HamQTH.
#include "uploader/logsender.h"

int main(int argc, char** argv) { return zol::uploader::LOGSENDERMAIN(argc, argv); }
