// The main sequence: output files, dialogue and its checks, grid, exchange,
// recovery, outputs, stop.
#include <cmath>
#include <string>

#include "design.h"
#include "input.h"

namespace firdesign {

namespace {

int normal_stop(Sink& console, int status = 0)
{
    write_console_text(console, "\nStop - Program terminated.\n");
    return status;
}

void stop_on_fault(const std::string& fault)
{
    if (!fault.empty()) run_time_stop(fault);
}

// Closes an output file when the run leaves: by its return, or by a
// harness's stop hook that throws (a stop in the program ends the process,
// which closes it). Every record is flushed as it is written, so the files
// hold the same bytes either way.
struct Closer {
    Sink& sink;
    ~Closer()
    {
        if (sink.file != nullptr) std::fclose(sink.file);
    }
};

}  // namespace

void report_input_error(DesignRun& run)
{
    write_record(*run.listing_dest, "   Error in input data");
}

namespace {

template <typename Real>
int design(std::FILE* in, std::FILE* out)
{
    BasicRequest<Real> rq;
    BasicProblem<Real> pb;
    DesignRun run;
    Sink console = console_sink(out);
    Sink listing;
    Sink response;
    Closer close_listing{listing};
    Closer close_response{response};

    run.listing_dest = &listing;
    const double pi = 4.0 * std::atan(1.0);
    pb.two_pi = 2.0 * pi;
    open_output(listing, "pm.lst");
    open_output(response, "r.dat");

    Reader rd;
    rd.in = in;
    const char* first_request = "Enter filter length, type, # of bands";
    write_record(console, std::string("   ") + first_request);
    begin_request(rd);
    if (!read_integer(rd, first_request, rq.filter_length)) {
        run_time_stop(std::string("end of input in the reply to \"") + first_request + "\"");
    }
    // The type and the band count may be missing at the end of input: 0.
    if (read_integer(rd, first_request, rq.filter_type)) read_integer(rd, first_request, rq.band_count);

    if (rq.filter_length == 0) return normal_stop(console);
    if (rq.filter_length > max_length) {
        run_time_stop("filter length " + std::to_string(rq.filter_length) + " is above the " +
                      std::to_string(max_length) + " taps a design holds");
    }
    if (rq.filter_length < 3) {
        report_input_error(run);
        return normal_stop(console);
    }
    if (rq.band_count <= 0) rq.band_count = 1;
    if (rq.band_count > max_bands) {
        run_time_stop("band count " + std::to_string(rq.band_count) + " is above the " +
                      std::to_string(max_bands) + " bands a design holds");
    }

    const char* edges = "Enter band edges";
    write_record(console, std::string("   ") + edges);
    begin_request(rd);
    for (int32_t i = 1; i <= 2 * rq.band_count; ++i) rq.band_edge[i] = read_real<Real>(rd, edges);
    stop_on_fault(edge_fault(rq));

    const char* values = "Enter desired value in each band";
    write_record(console, std::string("   ") + values);
    begin_request(rd);
    for (int32_t b = 1; b <= rq.band_count; ++b) rq.band_value[b] = read_real<Real>(rd, values);

    const char* weights = "Enter weight in each band";
    write_record(console, std::string("   ") + weights);
    begin_request(rd);
    for (int32_t b = 1; b <= rq.band_count; ++b) rq.band_weight[b] = read_real<Real>(rd, weights);
    stop_on_fault(weight_fault(rq));

    if (rq.filter_type <= 0 || rq.filter_type > 3) {
        report_input_error(run);
        return normal_stop(console);
    }

    derive(rq, pb);
    stop_on_fault(zero_band_fault(rq));
    // Edges in order within 0 to 0.5 make at most 16 r + band_count points.
    if (walk_grid(rq, nullptr) > max_grid) {
        run_time_stop("the band edges make a grid of more than " + std::to_string(max_grid) + " points");
    }
    build_grid(rq, pb);
    stop_on_fault(grid_fault(rq, pb));
    BasicTarget<Real> target;
    keep_target(pb, target);
    reformulate(rq, pb);
    starting_extremals(pb);

    exchange(pb, run, console);
    recover_coefficients(pb);

    BasicHalfResponse<Real> h{};
    build_response(rq, pb, h);
    run.listing_dest = &listing;
    write_listing(rq, pb, h, run, response);
    run.listing_dest = &console;
    write_listing(rq, pb, h, run, response);

    BasicFullResponse<Real> taps{};
    full_response(rq, pb, h, taps);
    const TapCheck check = check_taps(rq, pb, target, taps);
    report_taps<Real>(listing, check, pb.deviation);
    report_taps<Real>(console, check, pb.deviation);
    write_record(console, std::string(10, ' ') + "filter specs are in the file pm.lst");
    write_record(console, std::string(10, ' ') + "impulse response is in file r.dat");
    return normal_stop(console, verdict_status(check.verdict));
}

}  // namespace

int run_designer(std::FILE* in, std::FILE* out, Mode mode)
{
    return mode == Mode::double_precision ? design<double>(in, out) : design<float>(in, out);
}

}  // namespace firdesign
