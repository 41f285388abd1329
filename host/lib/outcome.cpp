// SPDX-License-Identifier: MIT
#include "host/lib/outcome.h"

#include "filter/boundary/result_codes.h"

namespace host {

Outcome outcomeOfResult(std::uint32_t code) {
  switch (code) {
    case glib::RCOK: return Outcome::Ok;
    case glib::MISS: return Outcome::Unreadable;
    case glib::UNSF: return Outcome::Unsupported;
    case glib::NSUP: return Outcome::NotWpg;
    default: return Outcome::Damaged;
  }
}

const char* describe(Outcome outcome) {
  switch (outcome) {
    case Outcome::Ok: return "ok";
    case Outcome::Unreadable: return "cannot be read";
    case Outcome::Damaged: return "is damaged or not a WPG picture";
    case Outcome::NotWpg: return "is not a WPG picture";
    case Outcome::Unsupported: return "is a kind of WPG picture that cannot be read";
    case Outcome::Cancelled: return "cancelled";
    case Outcome::Failed: return "failed";
  }
  return "failed";
}

int exitCodeOf(Outcome outcome) {
  switch (outcome) {
    case Outcome::Ok: return kExitOk;
    case Outcome::Unreadable: return kExitUnreadable;
    case Outcome::Damaged:
    case Outcome::NotWpg: return kExitDamaged;
    case Outcome::Unsupported: return kExitUnsupported;
    case Outcome::Failed: return kExitFailed;
    case Outcome::Cancelled: return kExitCancelled;
  }
  return kExitFailed;
}

Outcome worse(Outcome a, Outcome b) { return exitCodeOf(b) > exitCodeOf(a) ? b : a; }

}  // namespace host
