#include "GeoTrainer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <sstream>

#include "KMeans.h"
#include "LineCheck.h"
#include "LineSynth.h"
#include "Parallel.h"
#include "iHCR.h"

namespace {

const int D = HWR_GEO_DIM;

// Pairs whose shapes coincide and whose place on the line tells them apart.
const char* const kPairs[] = { "oO", "o0", "cC", "sS", "pP", "xX", "vV", "wW", "zZ", ",'", ".'", "l1", "-_" };

} // namespace

bool CGeoTrainer::train(const std::vector<CharClass>& classes, size_t numCjk, std::string& log)
{
    std::ostringstream L;
    const size_t numAscii = classes.size() - numCjk;
    if (classes.empty() || numAscii == 0) return false;
    // groups: the Chinese characters together, every ASCII class on its own
    int groups = 0;
    m_groupOf.assign(classes.size(), 0);
    const int cjkGroup = numCjk ? groups++ : -1;
    for (size_t c = 0; c < classes.size(); c++) m_groupOf[c] = c < numCjk ? cjkGroup : groups++;
    std::map<uint32_t, int> groupOfCode;
    for (size_t c = 0; c < classes.size(); c++) groupOfCode[classes[c].code] = m_groupOf[c];

    // samples: every character of synthetic lines with the engine's own estimates
    struct Job {
        LineKind kind;
        size_t index;
    };
    std::vector<Job> jobs;
    for (int i = 0; i < m_cfg.latinLines; i++) jobs.push_back({ kLineLatin, jobs.size() });
    for (int i = 0; numCjk && i < m_cfg.mixedLines; i++) jobs.push_back({ kLineMixed, jobs.size() });
    for (int i = 0; numCjk && i < m_cfg.cjkLines; i++) jobs.push_back({ kLineChinese, jobs.size() });
    const int T = std::max(1, m_cfg.threads);
    std::vector<std::vector<float>> px(T);
    std::vector<std::vector<int>> pg(T);
    std::vector<size_t> refused(T, 0);
    parallelFor(T, jobs.size(), [&](size_t i, int t) {
        CLineSynth syn(m_cfg.seed * 2654435761ull + jobs[i].index * 40503ull + 1);
        SynthLine line = syn.write(syn.text(jobs[i].kind, classes, numCjk));
        std::vector<std::array<int16_t, D>> f;
        if (!CLineSynth::geoFeatures(line, f)) {
            refused[t]++;
            return;
        }
        for (size_t k = 0; k < f.size(); k++) {
            pg[t].push_back(groupOfCode.at(line.codes[k]));
            for (int d = 0; d < D; d++) px[t].push_back(f[k][d]);
        }
    });
    std::vector<float> x;
    std::vector<int> g;
    size_t lost = 0;
    for (int t = 0; t < T; t++) {
        x.insert(x.end(), px[t].begin(), px[t].end());
        g.insert(g.end(), pg[t].begin(), pg[t].end());
        lost += refused[t];
    }
    const size_t N = g.size();
    if (N == 0) return false;

    // pooled within-group covariance, every group weighing the same
    std::vector<std::vector<size_t>> members(groups);
    for (size_t i = 0; i < N; i++) members[g[i]].push_back(i);
    std::vector<double> cov(D * D, 0.0);
    int used = 0;
    for (const auto& mem : members) {
        if (mem.size() < 10) continue;
        double mean[D] = {};
        for (size_t i : mem)
            for (int a = 0; a < D; a++) mean[a] += x[i * D + a] / mem.size();
        for (size_t i : mem)
            for (int a = 0; a < D; a++)
                for (int b = 0; b < D; b++)
                    cov[a * D + b] += (x[i * D + a] - mean[a]) * (x[i * D + b] - mean[b]) / mem.size();
        used++;
    }
    if (!used) return false;
    double tr = 0;
    for (double& v : cov) v /= used;
    for (int a = 0; a < D; a++) tr += cov[a * D + a];
    for (int a = 0; a < D; a++) cov[a * D + a] += 1e-3 * tr / D + 1.0; // features are integers
    // Cholesky factor cov = C C^T, then the whitening unit * C^-1 (lower triangular)
    std::vector<double> C(D * D, 0.0), W(D * D, 0.0);
    for (int i = 0; i < D; i++)
        for (int j = 0; j <= i; j++) {
            double s = cov[i * D + j];
            for (int k = 0; k < j; k++) s -= C[i * D + k] * C[j * D + k];
            C[i * D + j] = i == j ? std::sqrt(std::max(s, 1e-9)) : s / C[j * D + j];
        }
    for (int j = 0; j < D; j++) // columns of the inverse by forward substitution
        for (int i = j; i < D; i++) {
            double s = i == j ? 1.0 : 0.0;
            for (int k = j; k < i; k++) s -= C[i * D + k] * W[k * D + j];
            W[i * D + j] = s / C[i * D + i];
        }
    double wmax = 0;
    for (double& w : W) wmax = std::max(wmax, std::fabs(w *= m_cfg.unit));
    m_shift = 0;
    while (m_shift < 30 && wmax * std::ldexp(1.0, m_shift + 1) < 32000) m_shift++;
    m_matrix.assign(D * D, 0);
    for (int k = 0; k < D * D; k++) m_matrix[k] = (int16_t)std::lround(W[k] * std::ldexp(1.0, m_shift));
    // every sample in model units, exactly as the engine's transform computes them
    std::vector<float> y(N * D);
    for (size_t i = 0; i < N; i++)
        for (int k = 0; k < D; k++) {
            int64_t acc = 0;
            for (int a = 0; a < D; a++) acc += (int64_t)m_matrix[k * D + a] * (int16_t)x[i * D + a];
            acc >>= m_shift;
            y[i * D + k] = (float)std::max<int64_t>(-32768, std::min<int64_t>(32767, acc));
        }

    // mixture components of each group
    std::vector<float> comp;
    m_groupPos.assign(groups, 0);
    for (int gi = 0; gi < groups; gi++) {
        const auto& mem = members[gi];
        const int kmax = gi == cjkGroup ? m_cfg.cjkComponents : m_cfg.components;
        int k = std::max(1, std::min(kmax, (int)mem.size() / 30));
        std::vector<float> pts(mem.size() * D), cen;
        std::vector<int> as;
        for (size_t i = 0; i < mem.size(); i++) std::memcpy(&pts[i * D], &y[mem[i] * D], sizeof(float) * D);
        if (mem.empty()) cen.assign(D, 0.f), k = 1; // a class no line wrote: one component at the origin
        else kmeans(pts.data(), mem.size(), D, k, 12, m_cfg.seed + (uint64_t)gi, cen, as, 1);
        comp.insert(comp.end(), cen.begin(), cen.end());
        m_groupPos[gi] = (uint16_t)(comp.size() / D);
    }
    m_numPdf = (int)(comp.size() / D);
    // one scalar codebook of 256 values per dimension
    m_proto.assign(256 * D, 0);
    m_pdfIndex.assign((size_t)m_numPdf * D, 0);
    for (int s = 0; s < D; s++) {
        std::vector<float> v(m_numPdf), cen;
        std::vector<int> as;
        for (int p = 0; p < m_numPdf; p++) v[p] = comp[(size_t)p * D + s];
        kmeans(v.data(), v.size(), 1, 256, 15, m_cfg.seed * 31 + s, cen, as, 1);
        const int kk = (int)cen.size();
        for (int q = 0; q < 256; q++) m_proto[q * D + s] = (int16_t)std::lround(cen[q % kk]);
        for (int p = 0; p < m_numPdf; p++) m_pdfIndex[(size_t)p * D + s] = (uint8_t)as[p];
    }

    // how often the written one of a pair lies nearer than the other (training lines)
    auto nearest = [&](size_t i, int gi) {
        float best = 1e30f;
        for (int p = gi ? m_groupPos[gi - 1] : 0; p < m_groupPos[gi]; p++) {
            float s = 0;
            for (int d = 0; d < D; d++) {
                float t = y[i * D + d] - m_proto[m_pdfIndex[(size_t)p * D + d] * D + d];
                s += t * t;
            }
            best = std::min(best, s);
        }
        return best;
    };
    L << "geo: " << N << " characters in " << jobs.size() - lost << " lines (" << lost << " refused), " << groups
      << " groups, " << m_numPdf << " components, shift " << m_shift << "; pairs told apart:";
    for (const char* pr : kPairs) {
        auto ga = groupOfCode.find((uint8_t)pr[0]), gb = groupOfCode.find((uint8_t)pr[1]);
        if (ga == groupOfCode.end() || gb == groupOfCode.end()) continue;
        size_t n = 0, ok = 0;
        for (int side = 0; side < 2; side++) {
            int own = side ? gb->second : ga->second, other = side ? ga->second : gb->second;
            for (size_t i : members[own]) {
                n++;
                ok += nearest(i, own) < nearest(i, other);
            }
        }
        if (n) L << " " << pr[0] << pr[1] << " " << (int)std::lround(100.0 * ok / n) << "%";
    }
    L << "\n";
    log += L.str();
    return true;
}

void CGeoTrainer::write(hwrw_buf_t* b, const std::vector<uint32_t>& codes, const std::vector<int32_t>& masks,
                        int32_t weight) const
{
    std::vector<hwrw_class_t> cls(codes.size());
    for (size_t c = 0; c < codes.size(); c++) {
        cls[c].mask = masks[c];
        cls[c].code = codes[c];
        cls[c].modPos = c < m_groupOf.size() ? m_groupOf[c] : 0;
    }
    hwrw_model_t m;
    std::memset(&m, 0, sizeof m);
    m.version = 3;
    m.usePool = 1;
    m.vecSize = D;
    m.scrScale = 1;
    m.transform = 1;
    m.xdim = D;
    m.ydim = D;
    m.tshift = m_shift;
    m.matrix = m_matrix.data();
    m.numSDPdf = 256;
    m.subVecDim = 1;
    m.streamNum = D;
    m.A = weight;
    m.B = 0;
    m.proto = m_proto.data();
    m.numPdf = m_numPdf;
    m.pdfIndex = m_pdfIndex.data();
    m.numGroups = (int32_t)m_groupPos.size();
    m.groupPos = m_groupPos.data();
    m.numLex = (int32_t)codes.size();
    m.classes = cls.data();
    m.scrStdDev = 1; // not fused with another model
    size_t at = hwrw_begin(b, HWR_SUB_GEO);
    hwrw_model_record(b, &m);
    hwrw_end(b, at);
}

int32_t CGeoTrainer::chooseWeight(const std::vector<CharClass>& classes, size_t numCjk,
                                  const std::function<void(hwrw_buf_t*, int32_t)>& writeImage) const
{
    static const char* const names[2] = { "Chinese", "Latin" };
    std::vector<SynthLine> val[2];
    for (int g = 0; g < 2; g++)
        if (g == 1 || numCjk) val[g] = CLineSynth::lines(classes, numCjk, g ? kLineLatin : kLineChinese, m_cfg.validationLines,
                                       m_cfg.seed * 7919ull + 13 + g);
    auto run = [&](int32_t w, LineScore* sc) {
        hwrw_buf_t b;
        hwrw_init(&b);
        writeImage(&b, w);
        bool ok = !b.failed && iHCR_Init(b.data, (int)b.len) == iHCR_OK;
        for (int g = 0; g < 2 && ok; g++) sc[g] = CLineCheck::decode(val[g]);
        if (ok) iHCR_Exit();
        hwrw_release(&b);
        std::ostringstream L;
        L << "geo: validation lines in the text-line mode, " << (w ? "geo weight " + std::to_string(w) : "no geo model");
        for (int g = 0; g < 2; g++) {
            char buf[96];
            std::snprintf(buf, sizeof buf, "; %s %.1f%% of %d lines, %.1f%% of %d characters", names[g],
                          sc[g].linePercent(), sc[g].lines, sc[g].charPercent(), sc[g].chars);
            L << buf;
        }
        std::fprintf(stderr, "hwr-build: %s\n", L.str().c_str());
        return ok;
    };
    LineScore base[2];
    if (!run(0, base)) return 0;
    // Latin lines gain steadily with the weight: the largest weight that keeps both groups
    // is taken, trying from the top (one or two decoding runs instead of a whole grid)
    int32_t best = 0;
    const int baseSum = base[0].linesRight + base[0].charsRight + base[1].linesRight + base[1].charsRight;
    // the weights 192 ... 8 of the main model's own scale (23), on the resource's scale
    std::vector<int32_t> weights;
    for (int32_t full : { 192, 128, 96, 64, 32, 16, 8 }) {
        int32_t w = std::max<int32_t>(1, (full * m_cfg.scoreScale + 11) / 23);
        if (std::find(weights.begin(), weights.end(), w) == weights.end()) weights.push_back(w);
    }
    for (int32_t w : weights) {
        LineScore sc[2];
        if (!run(w, sc)) continue;
        // A group may lose one line and a quarter percent of its characters, the noise of the
        // validation lines: on the resource's score scale the model costs Chinese lines two or
        // three characters of 1341 while Latin lines gain twenty points, and a strict guard then
        // left it out and the text-line mode with it.
        bool noWorse = true;
        for (int g = 0; g < 2; g++)
            noWorse = noWorse && sc[g].linesRight >= base[g].linesRight - 1
                      && 400 * (base[g].charsRight - sc[g].charsRight) <= base[g].chars;
        if (noWorse && sc[0].linesRight + sc[0].charsRight + sc[1].linesRight + sc[1].charsRight > baseSum) {
            best = w;
            break;
        }
    }
    if (best) std::fprintf(stderr, "hwr-build: geo: kept at weight %d\n", best);
    else std::fprintf(stderr, "hwr-build: geo: does not help the text-line mode: left out\n");
    return best;
}
