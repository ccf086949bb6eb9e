/*
 * Turns a decode job into a DecodedPicture and runs it inline, handing the result over before
 * Start returns.
 */
#include "show/PictureDecoder.h"

#include <exception>
#include <new>
#include <utility>

namespace morvale {

DecodedPicture RunDecode(const PictureDecoder::Job& job) {
  DecodedPicture result;
  try {
    result.Image = job();
    result.Ok = true;
  } catch (const std::bad_alloc&) {
    result.Error = "out of memory";
  } catch (const std::exception& error) {
    result.Error = error.what();
  }
  return result;
}

void InlinePictureDecoder::Start(Job job, Done done) { done(RunDecode(job)); }

}  // namespace morvale
