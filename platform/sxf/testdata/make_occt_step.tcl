# Writes occt_box.step with the STEP writer of the CAD library's command interpreter:
#   occt-draw -b -f platform/sxf/testdata/make_occt_step.tcl
# (run from the source root; the file is kept, the tests read it).
pload MODELING XDE
box b 10 20 30
stepwrite a b platform/sxf/testdata/occt_box.step
exit
