// Writes a course data folder for the report's scale benchmark: a settings
// copy of a course of P lesson paths of O learning objects, and N learner
// records such as the player leaves them (every status, a score for every
// object, dates, bookmark, notes), each record encoded as the player
// encodes it.
//
//   mirvane_report_data FOLDER LEARNERS [PATHS OBJECTS]
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <string>

#include "formats/record_keys.h"
#include "formats/value_encoding.h"

namespace {

// Appends one record item: a carriage return, then the normalised key and the value, each encoded,
// joined by '^'. The record therefore opens with '\r', and the closing "\r\n" is added once after
// the last item.
void Item(std::string& text, const std::string& key, const std::string& value) {
  text += '\r';
  text += mirvane::EncodeValue(mirvane::NormaliseRecordKey(key));
  text += '^';
  text += mirvane::EncodeValue(value);
}

}  // namespace

int main(int argc, char** argv) {
  // PATHS and OBJECTS are given together or not at all; with neither, the course is 20 by 20.
  if (argc != 3 && argc != 5) {
    std::cerr << "usage: mirvane_report_data FOLDER LEARNERS [PATHS OBJECTS]\n";
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  const long learners = std::atol(argv[2]);
  const int paths = argc == 5 ? std::atoi(argv[3]) : 20;
  const int objects = argc == 5 ? std::atoi(argv[4]) : 20;
  // create_directories also makes FOLDER itself if it is missing.
  std::filesystem::create_directories(folder / "tracking");
  {
    std::ofstream settings(folder / "mirvane.ini", std::ios::binary);
    settings << "coursecode=BENCH\r\nmasteryscore=70\r\ntotallpaths=" << paths << "\r\n";
    std::string forbidden;
    for (int i = 1; i <= paths; ++i) {
      settings << "totallobjects" << i << "=" << objects << "\r\n";
      for (int j = 1; j <= objects; ++j) {
        settings << "totallpoints" << i << "_" << j << "=5\r\n";
        // The fifth screen of every object goes on the forbidden list; path 2, object 3 adds
        // ".2_3_5.".
        forbidden += "." + std::to_string(i) + "_" + std::to_string(j) + "_5.";
      }
    }
    settings << "forbiddenscreens=" << forbidden << "\r\n";
  }
  // A fixed seed: the same arguments write the same records on every run.
  std::mt19937 random(42);
  for (long n = 0; n < learners; ++n) {
    const std::string id = "learner" + std::to_string(n);
    std::string text;
    Item(text, "exists", "1");
    Item(text, "pwd", "secret" + std::to_string(n));
    Item(text, "name", "Learner Número " + std::to_string(n));
    Item(text, "startdatetime", "12/11/2026 9:30:15 AM");
    Item(text, "lastdatetime", "12/14/2026 4:05:00 PM");
    // random() % 20 gives 0 to 19, so the access count runs from 1 to 20.
    Item(text, "accesscount", std::to_string(1 + random() % 20));
    long sum = 0;
    for (int i = 1; i <= paths; ++i) {
      // Path and object statuses are drawn from 0, 1 and 2.
      Item(text, "l" + std::to_string(i), std::to_string(random() % 3));
      for (int j = 1; j <= objects; ++j) {
        const std::string o = std::to_string(i) + "_" + std::to_string(j);
        Item(text, "o" + o, std::to_string(random() % 3));
        const long score = 1 + static_cast<long>(random() % 100);
        sum += score;
        Item(text, "score" + o, std::to_string(score));
      }
    }
    // The raw score is the integer mean of the object scores, truncated: a sum of 20,150 over 400
    // objects gives 50. That mean is held against the mastery score of 70 written to the settings
    // above.
    Item(text, "rawscore", std::to_string(sum / (paths * objects)));
    Item(text, "status", sum / (paths * objects) >= 70 ? "p" : "f");
    Item(text, "enddatetime", "12/14/2026 4:35:10 PM");
    Item(text, "time", std::to_string(random() % 36000));
    Item(text, "bookmark_lpath", "0003");
    Item(text, "bookmark_lobject", "0004");
    Item(text, "bookmark_lpoint", "0002");
    Item(text, "lesson_location", "l3/o4/p2.htm");
    Item(text, "notes", "Notes of learner " + std::to_string(n));
    text += "\r\n";
    // One file per learner, learnerN.tracking; written in binary so the "\r" separators stay as
    // built.
    std::ofstream(folder / "tracking" / (id + ".tracking"), std::ios::binary) << text;
  }
  return 0;
}
