// The arc restoration pass: runs of short segments inside stroked polylines that lie on
// a circle become circles and circular arcs.
#pragma once

#include <vector>

#include "cad/pdfimport/common/length.h"
#include "cad/pdfimport/figure/figcom.h"
#include "cad/pdfimport/pipeline/cnvcom.h"

class Cfigregline;

class Ccnvrltoarcopt : public Ccnvcomopt {
public:
    int enabled = 1;
    // Degrees.
    double minSweep = 30.0;
    // Per cent of the radius, at most 1.8 points.
    double positionTolerance = 6.0;
    // Per cent of the arc length.
    double lengthTolerance = 1.5;
    double gapTolerance = 0.001;
};

class Ccnvrltoarc : public Ccnvcom {
public:
    // Points a run needs before it is tested as an arc.
    static constexpr int kMinCandidate = 20;
    // The arc tests a shape may take: every start may try every longer run, which grows
    // with the square of the points (a curve flattened to 13,000 points took 48 million
    // tests). Drawings take under two a point; past the budget the rest stays polyline.
    // Only a shape's own search spends it, not a look-up of FindArc alone.
    static constexpr long long kTestsPerPoint = 8;
    static constexpr long long kTestsBase = 4096;
    // The longest run tested as one arc: a test's cost grows with its run, and a circle
    // filling a sheet flattens to some ten thousand points.
    static constexpr int kMaxCandidate = 65536;

    int SetOption(Ccnvcomopt* options) override {
        m_arcOptions = static_cast<Ccnvrltoarcopt*>(options);
        return Ccnvcom::SetOption(options);
    }
    Ccnvrltoarcopt* Options() const { return m_arcOptions; }
    int ConvertChain(Cfigcininfo* chain) override;
    // One node of a chain: a solid polyline is replaced by its arcs and the parts between
    // them, inserted after the node, and its node goes; other figures stay.
    int ConvertShape(Cfigcininfo* chain, Ccindata* node);
    // Whether ConvertShape replaces the figure: a solid polyline while the pass is on.
    bool Converts(const Cfigcom* figure) const;
    int ConvertPointList(Cfigcininfo* chain, Ccindata* node, const Cfigregline& shape, const Cwbflagposlist& points);
    // What the search of one point list found, in the order the list gives them: the
    // parts between the arcs (points first to last) and the circles and arcs.
    struct Found {
        enum Kind : unsigned char { kPart, kLastPart, kCircle, kArc };
        struct Item {
            Kind kind;
            int first, last;
            double x, y, radius, start, sweep;
        };
        std::vector<Item> items;
    };
    // The search of ConvertPointList alone: it reads the list and writes only the pass's
    // own room, so that passes of their own can search the lists of other shapes at once.
    int SearchPointList(const Cwbflagposlist& points, Found* found);
    // ConvertShape with its subpaths searched already: found[s] for subpath s.
    int ConvertShapeFound(Cfigcininfo* chain, Ccindata* node, const Found* found);
    int FindArc(const Cwbflagposlist& points, int* index, int* found);
    // What the last shape left of its budget of arc tests.
    long long TestsLeft() const { return m_testsLeft; }
    void TestArc(const Cwbflagposlist& candidate, int* stop, int* arc);
    void CheckArcEnds(const Cwbflagposlist& points, int first, int last, int* accepted);

private:
    // The node's polyline replaced by what place(shape, subpath, index) puts after the node
    // for each subpath, which may take the subpath's list over.
    template <typename Place>
    int ReplaceShape(Cfigcininfo* chain, Ccindata* node, Place place);
    // Puts what the search found of the list into the chain after the node.
    int PlaceFound(Cfigcininfo* chain, Ccindata* node, const Cfigregline& shape, const Cwbflagposlist& points,
                   const Found& found);
    int AddPolylinePart(Cfigcininfo* chain, Ccindata* after, const Cfigregline& shape, const Cwbflagposlist& points,
                        int first, int last);

    // The subpath being converted and where its shape holds it: a part that is the whole
    // subpath takes the list over instead of copying its points.
    Cfigflagpointstbl* m_ownerpath = nullptr;
    int m_ownerindex = -1;
    int m_lastpart = 0;
    // What ConvertPointList's search found, kept for the next list.
    Found m_found;
    Cwbflagposlist m_candidate;

    // What TestArc finds of each point of the candidate that does not depend on the
    // circle: the segment from the point before, the length so far, the average segment
    // set there and whether the run stops there for its turn or its segment. The circle
    // changes with every point added; these do not, and are worked out once a point.
    struct Step {
        double x = 0.0, y = 0.0;  // the point, kept beside its step for the walk
        double total = 0.0;
        double average = 0.0;
        bool averaged = false;
        bool stops = false;
        // The average of the last step up to this one that set one, if any did.
        bool averagedSoFar = false;
        double averageSoFar = 0.0;
    };
    // The steps are for the candidate's points in order; a candidate emptied starts them
    // again. The step of point k (k >= 1), with those before it worked out first.
    void ClearSteps(const Cwbflagposlist& candidate);
    const Step& StepAt(const Cwbflagposlist& candidate, int k);
    void AddStepAt(const Cwbflagposlist& candidate, int k);
    // The steps worked out are the first m_stepCount; the rest keep their room for the
    // next start. A step taken is set whole by its maker (StepBy, or the start's point).
    std::vector<Step> m_steps;
    std::size_t m_stepCount = 0;
    Step& NewStep() {
        if (m_stepCount == m_steps.size()) m_steps.emplace_back();
        return m_steps[m_stepCount++];
    }
    const Cwbflagposlist* m_stepsOf = nullptr;
    double m_stepTotal = 0.0;
    int m_firstStop = -1;  // the first step the run stops at, -1 while none does
    // A circle an earlier test of the candidate walked and the least and greatest squared
    // distance of the candidate's points 1 to m_nearCount from its centre: a later circle
    // near it holds those points too, told without walking them again.
    Cwbpos m_nearCentre;
    double m_nearRadius = 0.0;
    double m_nearMin2 = 0.0, m_nearMax2 = 0.0;
    int m_nearCount = 0;

    // Bounds of aligned runs of the candidate's points, so that a test passes over a run
    // that surely holds no point off its circle, or no point 2 degrees or more from the
    // first, without walking it: at level j >= 1, block i holds the points i * 2^j to
    // (i + 1) * 2^j - 1, which lie within its width of the segment between the first and
    // the last of them (its capsule). Level j's widths are m_widths[j - 1]; the blocks
    // are complete ones over the first m_blocked points.
    struct Capsule {
        Cwbpos a, b;
        double width;
    };
    void GrowBlocks(int count);
    Capsule BlockAt(int level, int block) const;
    // The least and greatest distance from the centre that the block's points may have.
    static void RingBounds(const Capsule& block, const Cwbpos& centre, double* least, double* most);
    // The rays from the centre within the angle (radians) of u, the ray to the first
    // point; with a side, only points below the centre (-1) or above it (1).
    struct Cone {
        Cwbpos centre;
        double ux, uy, angle;
        int side;
    };
    // Whether every point of the block, or the point, surely lies within the cone (the
    // point within `limit` of its ray).
    static bool InCone(const Capsule& block, const Cone& cone);
    [[gnu::always_inline]] static inline bool PointInCone(const Cwbpos& p, const Cone& cone, double limit);
    // The first point from `from` to `to` for which `off` holds, passing over the blocks
    // for which `clear` holds (given the level and the block); `to` + 1 when none. A long
    // walk asks `none` once its lone points are past: true when no point from there on
    // can be off.
    template <class Clear, class Off, class None>
    int FirstOff(int from, int to, Clear clear, Off off, None none);
    // The box of the candidate's points 0 to m_boxCount - 1, grown as the candidate grows;
    // a point that is not finite leaves no box.
    struct Box {
        double minX, maxX, minY, maxY;
        bool finite;
    };
    void GrowBox(int count);
    // Whether every point of the box surely lies less than 2 degrees from every other,
    // seen from the centre, in directions that do not wrap round through 0.
    static bool BoxWithinTwoDegrees(const Box& box, const Cwbpos& centre);
    // The least and greatest distance from the centre that the box's points may have.
    static void BoxRingBounds(const Box& box, const Cwbpos& centre, double* least, double* most);
    Box m_box{};
    int m_boxCount = 0;
    std::vector<std::vector<double>> m_widths;
    int m_blocked = 0;

    // A segment of the point list being converted, from one of its points to a later one:
    // every start of a candidate walks the same segments again, so each is measured once.
    struct Segment {
        int from = -1;  // the list's index of the segment's start, -1 while not measured
        bool same = false;
        double length = 0.0;
        Cwbpos a, b;  // its ends
        // Whether the run turns here from the measured segment before it, once told: that
        // segment's start, kNotTold while not told. The starts of a run that walk both ask
        // the same.
        static constexpr int kNotTold = -2;
        mutable int turnAfter = kNotTold;
        mutable bool turns = false;
    };
    // Whether the run turns by more than 30 degrees from the segment before (none for the
    // first) to this one; a measured pair keeps the answer.
    [[gnu::always_inline]] static inline bool Turns(const Segment* before, const Segment& measure);
    [[gnu::always_inline]] inline const Segment& SegmentTo(const Cwbflagposlist& points, int from, int to);
    [[gnu::always_inline]] inline void Measure(const Cwbflagposlist& points, int from, int to, Segment* segment);
    // Step k, the point (x, y) at the end of the segment measured. Inline in the search,
    // which takes a step for every point of every start.
    [[gnu::always_inline]] inline void StepBy(int k, double x, double y, const Segment& measure);
    // The last segment walked that is no doubled point, whose turn to the next is told;
    // null before the first. A measured one stays where it is, another is kept in
    // m_previous.
    const Segment* m_before = nullptr;
    Segment m_previous;
    std::vector<Segment> m_segments;           // by the list's index of the segment's end
    const Cwbflagposlist* m_segmentsOf = nullptr;  // the list ConvertPointList works on
    // The list's index of each point of m_candidate: the first m_sourceCount, in room
    // taken once a list.
    std::vector<int> m_sources;
    std::size_t m_sourceCount = 0;
    std::vector<int> m_runEnds;                // by point: the next start of a subpath, or the count
    long long m_testsLeft = kTestsBase;  // what is left of the shape's budget of arc tests
    int m_noArcThrough = -1;  // the last start FindArc found surely without an arc, -1 for none
    void NoArcAfter(int start, int stopStep, double segment);
    // The search from start s up to its first test, from the marks of the list's points
    // without a candidate or its steps: true where the start stops before that test, or
    // the test stops it at its walk along the ring (most starts), leaving what the search
    // leaves; false for the search to go on, and for a run with a point doubled or moved
    // to before the test.
    bool FirstTestStops(const Cwbflagposlist& points, int s, bool measured);
    // For every point of the list from m_markedFrom (those of the pass's list, or from the
    // start looked up alone), once: the segment from the point before, and whether it
    // breaks the run there or the run turns there (at the point, into the next segment).
    static constexpr unsigned char kBreaks = 1, kTurns = 2;
    std::vector<double> m_lengths;
    std::vector<unsigned char> m_marks;
    int m_markedFrom = 0, m_markedTo = 0;  // points [from, to) have their marks
    void MarkTo(const Cwbflagposlist& points, int last);
    // TestArc on the candidate of the first m steps, which hold its points.
    void TestSteps(int m, int* stop, int* arc);
    // TestArc past its walk along the ring of the circle about the centre, of radius r, for
    // a candidate of m points whose run is `total` long, each point at(k): its sense, its
    // sweep and its length.
    template <class At>
    [[gnu::always_inline]] inline void TestSense(int m, const Cwbpos& centre, double r, double total, At at, int* stop,
                                                 int* arc);

    double m_radius = 0.0;
    Cfigpoint m_centre;
    Cwbangle m_angle;
    // What the angle of the last arc TestArc found is worked out from, where it did not
    // work it out into m_angle (known false): the sense and the rays to the run's ends.
    struct ArcEnds {
        bool known = true;
        int counterClockwise = 0;
        Cwbpos centre, first, last;
    };
    static Cwbangle AngleOf(const ArcEnds& ends);
    ArcEnds m_arcEnds;
    int m_fullCircle = 0;
    double m_averageSegment = 0.0;
    int m_counterClockwise = 0;
    Ccnvrltoarcopt* m_arcOptions = nullptr;
};
