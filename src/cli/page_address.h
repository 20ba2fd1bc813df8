#pragma once
// A web page's address as Orvelle's command line: index.html?autoplay=1&seed=11&lang=ja
// runs as `orvelle --autoplay --seed 11 --lang ja`. Each name is an option without its
// "--"; an option that takes a value takes it after "="; a switch is given bare or as
// =1 / =true, and =0 / =false leaves it off.
#include <string>
#include <vector>

namespace orv::cli {

struct PageArguments {
  std::vector<std::string> args;  // argv[1..]
  std::string error;              // one line, without the program's name; "" when read
};

// `query` is the address's search part, with or without its leading "?". Names and
// values are URL-decoded ("+" is a space). Names the table does not know pass through
// as options, so the command line's own error names them.
PageArguments ArgumentsFromPageQuery(const std::string& query);

}  // namespace orv::cli
