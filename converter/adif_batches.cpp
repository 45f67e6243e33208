#include "converter/adif_batches.h"

#include <algorithm>
#include <system_error>
#include <utility>

#include "platform/cpus/cpus.h"

namespace zol::converter {

namespace {

// The file is read a piece at a time, of at most this much; a piece goes to a builder
// once it holds at least a quarter of that in whole records (or the file ended).
constexpr std::size_t PIECE = 1 << 20;
// The smallest piece a threaded read is cut into: a file of a few megabytes still gives
// every builder a few pieces.
constexpr std::size_t SMALLEST_PIECE = 128 << 10;

// The building threads: one for each processor the program may run on but one (the
// cutting and the importing thread have little to do), two at least, six at most.
std::size_t builderCount() { return cpus::workers(1, 2, 6); }

}  // namespace

AdifBatches::AdifBatches(adif::Reader& reader, const adif::Record& first, bool more, adif::Reader::Source source,
                         const AdifImport& import, std::int64_t fileBytes)
    : source_(std::move(source)), import_(import) {
  const bool alone = fileBytes < THREADS_FROM_BYTES;
  const std::size_t builders = alone ? 0 : builderCount();
  if (builders > 0)
    piece_ = std::clamp(static_cast<std::size_t>(fileBytes) / (3 * builders), SMALLEST_PIECE, PIECE);
  // Enough batches in flight that no builder waits for the importer's next one.
  const std::size_t batches = 2 * builders + 3;
  for (std::size_t i = 0; i < batches; ++i) {
    pool_.push_back(std::make_unique<Batch>());
    free_.push_back(pool_.back().get());
  }
  // The first batch: the record read already, built here.
  first_ = free_.back();
  free_.pop_back();
  if (more) {
    Built& built = first_->built.emplace_back();
    built.skip = buildAdifRecord(first, import_, built.later);
    if (built.skip == AdifSkip::None) built.qso = pipeline.importRecord;
    built.lengthsCut = reader.lengthsCut();
    built.lengthsShort = reader.lengthsShort();
    first_->endMarker = reader.endMarkerSeen();
  }
  readCount_ = 1;
  sourceEnded_ = !more || reader.finished();
  if (!sourceEnded_) pending_.assign(reader.unread());
  if (alone) return;
  try {
    // Each builder starts from a copy of this thread's pipeline state, its libraries
    // loaded: the look-ups keep their answers per thread.
    for (std::size_t i = 0; i < builders; ++i) threads_.emplace_back(&AdifBatches::buildLoop, this, pipeline);
    built_.emplace(0, first_);
    first_ = nullptr;
    threads_.emplace_back(&AdifBatches::readLoop, this);
  } catch (const std::system_error&) {
    // No thread to be had: this thread does the work.
    stop();
    threads_.clear();
    stopping_ = false;
    if (!built_.empty()) {
      first_ = built_.begin()->second;
      built_.clear();
    }
  }
}

AdifBatches::~AdifBatches() { stop(); }

void AdifBatches::stop() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  roomCv_.notify_all();
  readCv_.notify_all();
  builtCv_.notify_all();
  for (std::thread& t : threads_)
    if (t.joinable()) t.join();
}

bool AdifBatches::fill(Batch& batch) {
  batch.bytes.clear();
  for (;;) {
    if (const std::size_t cut = adif::afterLastEor(pending_, searched_); cut >= piece_ / 4) {
      batch.bytes.swap(pending_);
      pending_.assign(batch.bytes, cut, std::string::npos);
      batch.bytes.resize(cut);
      searched_ = 0;
      return true;
    }
    searched_ = pending_.size() > 4 ? pending_.size() - 4 : 0;
    if (sourceEnded_ || source_(pending_, piece_) == 0) {
      sourceEnded_ = true;
      if (pending_.empty()) return false;
      batch.bytes.swap(pending_);
      pending_.clear();
      return true;
    }
  }
}

void AdifBatches::build(Batch& batch) const {
  // Room for the piece's records made at once (a record takes a hundred bytes of the file
  // or more), so that the list does not grow record by record onto ever new memory,
  // moving what it holds each time.
  batch.built.reserve(batch.bytes.size() / 100 + 1);
  adif::Reader reader{std::move(batch.bytes)};
  reader.startAmongRecords();
  adif::Record record;
  std::size_t n = 0;
  std::int64_t cut = 0, shortened = 0;
  while (reader.next(record)) {
    Built& out = n < batch.built.size() ? batch.built[n] : batch.built.emplace_back();
    ++n;
    out.lengthsCut = reader.lengthsCut() - cut;
    cut = reader.lengthsCut();
    out.lengthsShort = reader.lengthsShort() - shortened;
    shortened = reader.lengthsShort();
    out.skip = buildAdifRecord(record, import_, out.later);
    if (out.skip == AdifSkip::None) out.qso = pipeline.importRecord;
  }
  batch.built.resize(n);
  batch.trailingCuts = reader.lengthsCut() - cut;
  batch.trailingShort = reader.lengthsShort() - shortened;
  batch.endMarker = reader.endMarkerSeen();
}

void AdifBatches::readLoop() {
  try {
    for (;;) {
      Batch* batch = nullptr;
      {
        std::unique_lock lock(mutex_);
        roomCv_.wait(lock, [this] { return stopping_ || !free_.empty(); });
        if (stopping_) return;
        batch = free_.back();
        free_.pop_back();
      }
      const bool any = fill(*batch);
      {
        const std::lock_guard lock(mutex_);
        if (any) {
          batch->sequence = readCount_++;
          toBuild_.push_back(batch);
        } else {
          free_.push_back(batch);
          readDone_ = true;
        }
      }
      readCv_.notify_all();
      if (!any) {
        builtCv_.notify_all();
        return;
      }
    }
  } catch (...) {
    {
      const std::lock_guard lock(mutex_);
      if (!failure_) failure_ = std::current_exception();
      readDone_ = true;
    }
    readCv_.notify_all();
    builtCv_.notify_all();
  }
}

void AdifBatches::buildLoop(PipelineState seed) {
  try {
    pipeline = std::move(seed);
    for (;;) {
      Batch* batch = nullptr;
      {
        std::unique_lock lock(mutex_);
        readCv_.wait(lock, [this] { return stopping_ || !toBuild_.empty() || readDone_; });
        if (stopping_ || toBuild_.empty()) return;
        batch = toBuild_.front();
        toBuild_.pop_front();
      }
      build(*batch);
      {
        const std::lock_guard lock(mutex_);
        built_.emplace(batch->sequence, batch);
      }
      builtCv_.notify_all();
    }
  } catch (...) {
    {
      const std::lock_guard lock(mutex_);
      if (!failure_) failure_ = std::current_exception();
    }
    builtCv_.notify_all();
  }
}

AdifBatches::Batch* AdifBatches::next() {
  if (!threaded()) {
    if (first_ != nullptr) return std::exchange(first_, nullptr);
    Batch& batch = *free_.front();
    if (!fill(batch)) return nullptr;
    build(batch);
    return &batch;
  }
  std::unique_lock lock(mutex_);
  builtCv_.wait(lock, [this] {
    return failure_ || built_.contains(nextSequence_) || (readDone_ && nextSequence_ == readCount_);
  });
  if (failure_) std::rethrow_exception(failure_);
  const auto it = built_.find(nextSequence_);
  if (it == built_.end()) return nullptr;
  Batch* batch = it->second;
  built_.erase(it);
  ++nextSequence_;
  return batch;
}

void AdifBatches::done(Batch* batch) {
  if (!threaded() || batch == nullptr) return;
  {
    const std::lock_guard lock(mutex_);
    free_.push_back(batch);
  }
  roomCv_.notify_one();
}

}  // namespace zol::converter
