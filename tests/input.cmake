# end-to-end and loader tests
