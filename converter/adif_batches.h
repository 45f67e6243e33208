// The ADIF import's reading and record building, side by side. The importing thread reads
// the file's first record (the header with it); one thread then cuts the rest of the file
// into pieces of whole records (each piece ends after an "<EOR>", adif::afterLastEor), a
// few threads read the records of the pieces and build their QSOs (buildAdifRecord), and
// the importing thread takes the pieces back in file order, to finish each QSO
// (finishAdifRecord) and write it. A file of less than a few megabytes (some ten thousand
// records), or one where no thread can be started, is read by the importing thread alone,
// piece by piece, with the same results: one thread does it in a tenth of a second, and
// starting the others and handing the pieces between them costs more than they save,
// most of all while the processors are busy with other work.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/adif.h"
#include "common/qso_record.h"
#include "converter/adif_import.h"
#include "converter/state.h"

namespace zol::converter {

class AdifBatches {
 public:
  // One record of a batch as built.
  struct Built {
    AdifSkip skip = AdifSkip::None;
    QsoRecord qso;
    AdifLater later;
    std::int64_t lengthsCut = 0;  // declared lengths the reading of this record cut
    std::int64_t lengthsShort = 0;  // declared lengths it read on to the end of a word
  };
  struct Batch {
    std::int64_t sequence = 0;
    std::string bytes;             // whole records of the file
    std::vector<Built> built;      // one a record
    std::int64_t trailingCuts = 0; // lengths cut after its last record
    std::int64_t trailingShort = 0; // lengths read on after its last record
    bool endMarker = false;        // "<APP_LoTW_EOF>" ended the data in it: nothing follows
  };

  // Below this many bytes a file is read by the importing thread alone.
  static constexpr std::int64_t THREADS_FROM_BYTES = 4 << 20;

  // Goes on from `reader` (read with `source`, a file of `fileBytes` bytes), whose first
  // record `first` stands read (`more` false when it had none): the first batch holds that
  // record alone. `import` is read by the building threads: it must not change until the
  // end, nor may the reader be used again (but for its header).
  AdifBatches(adif::Reader& reader, const adif::Record& first, bool more, adif::Reader::Source source,
              const AdifImport& import, std::int64_t fileBytes);
  ~AdifBatches();
  AdifBatches(const AdifBatches&) = delete;
  AdifBatches& operator=(const AdifBatches&) = delete;

  // The next batch in file order, built; nullptr after the last. The batch is the
  // caller's until it hands it back with done(). A failure of a reading or building
  // thread is thrown here.
  Batch* next();
  void done(Batch* batch);
  // Whether threads read and build beside the importing thread.
  bool threaded() const { return !threads_.empty(); }

 private:
  bool fill(Batch& batch);  // the next piece of the file: false at its end
  void build(Batch& batch) const;
  void readLoop();
  void buildLoop(PipelineState seed);
  void stop();

  adif::Reader::Source source_;
  const AdifImport& import_;
  std::size_t piece_ = 1 << 20;  // the bytes read at a time
  std::string pending_;          // read, not yet in a batch
  std::size_t searched_ = 0;     // pending_ holds no "<EOR>" that begins before this
  bool sourceEnded_ = false;

  std::vector<std::unique_ptr<Batch>> pool_;
  Batch* first_ = nullptr;       // the first record's batch, until taken (without threads)
  std::vector<Batch*> free_;
  std::mutex mutex_;
  std::condition_variable roomCv_, readCv_, builtCv_;
  std::deque<Batch*> toBuild_;   // read, waiting for a builder
  std::map<std::int64_t, Batch*> built_;  // built, by sequence
  std::int64_t readCount_ = 0;   // batches read
  std::int64_t nextSequence_ = 0;  // the batch the importer takes next
  bool readDone_ = false;
  bool stopping_ = false;
  std::exception_ptr failure_;
  std::vector<std::thread> threads_;
};

}  // namespace zol::converter
