#pragma once
// Where the show's pictures are decoded. A large picture takes a good part of a second to
// decode; done on the event loop's thread that would hold up Esc and the termination signals
// as long, so the program decodes on a worker thread (ThreadedPictureDecoder) and takes the
// result back on the loop's thread. The tests decode at once, inside Start, so that a show on
// virtual time stays the same from run to run.
#include <functional>
#include <string>

#include "raster/Picture.h"

namespace morvale {

// A decode's result: the picture, or why there is none.
struct DecodedPicture {
  bool Ok = false;
  Picture Image;
  std::string Error;
};

class PictureDecoder {
 public:
  // Decodes: gives the picture or throws a std::exception saying why not. It may run on another
  // thread, so it holds everything it uses.
  using Job = std::function<Picture()>;
  // Takes the result, on the event loop's thread.
  using Done = std::function<void(DecodedPicture)>;

  virtual ~PictureDecoder() = default;
  // Runs job and hands its result to done, unless Abandon comes first. A decode still running
  // is abandoned first: one decode at a time.
  virtual void Start(Job job, Done done) = 0;
  // Drops the running decode: its done is never called and nothing waits for it to end.
  virtual void Abandon() = 0;
  // A decode was started and its result has not been handed over or dropped yet.
  virtual bool Busy() const = 0;
};

// Runs job inside Start and calls done before Start returns.
class InlinePictureDecoder final : public PictureDecoder {
 public:
  void Start(Job job, Done done) override;
  void Abandon() override {}
  bool Busy() const override { return false; }
};

// Runs job, turning an exception into the reason of a DecodedPicture.
DecodedPicture RunDecode(const PictureDecoder::Job& job);

}  // namespace morvale
